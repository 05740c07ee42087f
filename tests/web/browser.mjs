// Drives a real headless Chromium through the DevTools protocol for the web page tests: opens a
// page with the network switched off, then runs the steps of a script, one JSON value a line of
// output for each step that answers. Usage: node --experimental-websocket browser.mjs CHROMIUM
// STEPS.json, where STEPS is a list of {open}, {click: [x, y]}, {key}, {eval}, {shot},
// {until: expression}, {viewport: [width, height]}, {back} and {forward}. Each step waits for what it changes to be seen (a
// loaded page, a drawn frame, a history entry reached), never for a fixed time; a wait that
// runs out of patience ends the steps with an error line telling what was awaited.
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
// Far longer than any page takes on a loaded machine, so that only a fault runs it out.
const PATIENCE = 10000;
// Looks at the condition every few milliseconds until it holds; on expiry throws, telling what
// was awaited and what was seen instead.
async function until(what, condition, seen = async () => "") {
  for (const end = Date.now() + PATIENCE; !(await condition());) {
    if (Date.now() > end) throw new Error("the awaited " + what + " did not come; " + (await seen()));
    await sleep(20);
  }
}
// A promise of the page, or an error once the patience has run out.
function within(what, promise) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error("the awaited " + what + " did not come")), PATIENCE);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}
// Once the show has done what it was asked (a slide's frame may be unpacking) and the page has
// drawn a frame after it: what a person would see.
const settled = "(window.lumivox ? lumivox.settled() : Promise.resolve(true))";
const drawn = () => within("frame", evaluate(settled +
  ".then(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))))"));
const keys = { Tab: [9, "Tab"], Enter: [13, "Enter"], Space: [32, " "], Escape: [27, "Escape"] };

try {
  for (const step of steps) {
    if (step.open) {
      const seen = events.length;
      const { loaderId } = await page("Page.navigate", { url: step.open });
      // A new document ends with its load event; a change of the fragment alone has none.
      if (loaderId)
        await until("load of " + step.open,
                    () => events.slice(seen).some((e) => e.method === "Page.loadEventFired"));
      await within("first slide of " + step.open, evaluate(settled));
    } else if (step.click) {
      const [x, y] = step.click;
      for (const type of ["mousePressed", "mouseReleased"])
        await page("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
      await drawn();
    } else if (step.key) {
      const [code, key] = keys[step.key];
      for (const type of ["keyDown", "keyUp"])
        await page("Input.dispatchKeyEvent", { type, key, code: step.key,
                                               windowsVirtualKeyCode: code,
                                               text: type === "keyDown" && key.length === 1 ? key : undefined });
      await drawn();
    } else if (step.eval) {
      console.log(JSON.stringify(await evaluate(step.eval)));
    } else if (step.shot) {
      await drawn();
      const { data } = await page("Page.captureScreenshot", { format: "png" });
      writeFileSync(step.shot, Buffer.from(data, "base64"));
    } else if (step.until) {
      await until("truth of " + step.until, async () => await evaluate(step.until),
                  async () => "it is " + JSON.stringify(await evaluate(step.until)));
    } else if (step.viewport) {
      const [width, height] = step.viewport;
      await page("Emulation.setDeviceMetricsOverride",
                 { width, height, deviceScaleFactor: 1, mobile: false });
      await drawn();
    } else if (step.back || step.forward) {
      // The page has moved through its history once its own handler of popstate has run.
      await within("history step", evaluate(
        "new Promise((r) => { addEventListener('popstate', () => r(true), { once: true }); " +
        (step.back ? "history.back(); })" : "history.forward(); })")));
      await drawn();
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
