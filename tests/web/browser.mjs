// Drives a real headless Chromium through the DevTools protocol for the web page tests: opens a
// page with the network switched off, then runs the steps of a script, one JSON value a line of
// output for each step that answers. Usage: node --experimental-websocket browser.mjs CHROMIUM
// STEPS.json, where STEPS is a list of {open}, {click: [x, y]}, {key}, {eval}, {shot}, {wait},
// {viewport: [width, height]}, {back} and {forward}.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [chromiumPath, stepsPath] = process.argv.slice(2);
const steps = JSON.parse(readFileSync(stepsPath, "utf8"));
const profile = mkdtempSync(join(tmpdir(), "lumivox-browser-"));
const flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--disable-quic",
               "--hide-scrollbars", "--disable-dev-shm-usage", "--remote-debugging-port=0",
               "--user-data-dir=" + profile,
               "--window-size=640,480", "about:blank"];
// Chromium refuses to start as root without it; a person's browser never runs as root.
if (process.getuid?.() === 0) flags.push("--no-sandbox");
const browser = spawn(chromiumPath, flags, { stdio: ["ignore", "ignore", "pipe"] });

const endpoint = await new Promise((resolve, reject) => {
  let text = "";
  const late = setTimeout(() => reject(new Error("chromium did not start: " + text)), 30000);
  browser.stderr.on("data", (d) => {
    text += d;
    const m = /DevTools listening on (ws:\S+)/.exec(text);
    if (m) {
      clearTimeout(late);
      resolve(m[1]);
    }
  });
  browser.on("exit", () => reject(new Error("chromium ended: " + text)));
});

const socket = new WebSocket(endpoint);
await new Promise((resolve) => socket.addEventListener("open", resolve));
let next = 1;
const pending = new Map();
const events = [];
socket.addEventListener("message", (e) => {
  const m = JSON.parse(e.data);
  if (m.id && pending.has(m.id)) {
    const { resolve, reject } = pending.get(m.id);
    pending.delete(m.id);
    if (m.error) reject(new Error(JSON.stringify(m.error)));
    else resolve(m.result);
  } else if (m.method) {
    events.push(m);
  }
});
function send(method, params = {}, sessionId) {
  const id = next++;
  socket.send(JSON.stringify({ id, method, params, sessionId }));
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

const { targetId } = await send("Target.createTarget", { url: "about:blank" });
const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);
await page("Page.enable");
await page("Network.enable");
await page("Network.emulateNetworkConditions",
           { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
await page("Emulation.setDeviceMetricsOverride",
           { width: 640, height: 480, deviceScaleFactor: 1, mobile: false });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const evaluate = async (expression) =>
  (await page("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true })).result.value;
const keys = { Tab: [9, "Tab"], Enter: [13, "Enter"], Space: [32, " "], Escape: [27, "Escape"] };

try {
  for (const step of steps) {
    if (step.open) {
      const seen = events.length;
      const { loaderId } = await page("Page.navigate", { url: step.open });
      // A new document ends with its load event; a change of the fragment alone has none.
      for (let i = 0; loaderId && i < 200; ++i) {
        if (events.slice(seen).some((e) => e.method === "Page.loadEventFired")) break;
        await sleep(25);
      }
    } else if (step.click) {
      const [x, y] = step.click;
      for (const type of ["mousePressed", "mouseReleased"])
        await page("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
      await sleep(50);
    } else if (step.key) {
      const [code, key] = keys[step.key];
      for (const type of ["keyDown", "keyUp"])
        await page("Input.dispatchKeyEvent", { type, key, code: step.key,
                                               windowsVirtualKeyCode: code,
                                               text: type === "keyDown" && key.length === 1 ? key : undefined });
      await sleep(50);
    } else if (step.eval) {
      console.log(JSON.stringify(await evaluate(step.eval)));
    } else if (step.shot) {
      await sleep(100);
      const { data } = await page("Page.captureScreenshot", { format: "png" });
      writeFileSync(step.shot, Buffer.from(data, "base64"));
    } else if (step.wait) {
      await sleep(step.wait);
    } else if (step.viewport) {
      const [width, height] = step.viewport;
      await page("Emulation.setDeviceMetricsOverride",
                 { width, height, deviceScaleFactor: 1, mobile: false });
      await sleep(100);
    } else if (step.back || step.forward) {
      await evaluate(step.back ? "history.back()" : "history.forward()");
      await sleep(200);
    } else if (step.requests) {
      // Requests that went anywhere but the page's own file.
      const outside = events.filter((e) => e.method === "Network.requestWillBeSent" &&
                                           !/^(file|data|about):/.test(e.params.request.url));
      console.log(JSON.stringify(outside.length));
    }
  }
} catch (e) {
  console.log("error: " + e.message);
} finally {
  const ended = new Promise((resolve) => browser.on("exit", resolve));
  await send("Browser.close").catch(() => {});
  await Promise.race([ended, sleep(5000)]);
  browser.kill();
  try { rmSync(profile, { recursive: true, force: true, maxRetries: 5 }); } catch {}
  socket.close();
  process.exit(0);
}
