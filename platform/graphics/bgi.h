// The graphics library the show draws through: modes, lines, fills, text and saved images,
// all in software on a framebuffer that the active display presents.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/framebuffer.h"

namespace platform::graphics {

// Result codes of the graphics library.
inline constexpr int grOk = 0;
inline constexpr int grNoInitGraph = -1;
inline constexpr int grNotDetected = -2;
inline constexpr int grInvalidDriver = -4;

// Drivers linked into the programs.
enum class LinkedDriver { Cga, EgaVga, Herc };

inline constexpr int kDetect = 0;
// VGA's driver number and its 640 x 480 mode of 16 colours.
inline constexpr int kVgaDriver = 9;
inline constexpr int kVgaHighMode = 2;

enum LineStyle { SolidLine = 0, DottedLine = 1, CenterLine = 2, DashedLine = 3 };
inline constexpr int kNormalWidth = 1;
inline constexpr int kThickWidth = 3;
enum WriteMode { CopyPut = 0, XorPut = 1, OrPut = 2, AndPut = 3, NotPut = 4 };
enum Justify { LeftText = 0, CenterText = 1, RightText = 2, BottomText = 0, TopText = 2 };
inline constexpr int kSolidFill = 1;

struct Point {
    int x;
    int y;
};

// Registers a linked driver; its number (0 or more), or a negative error code.
int register_driver(LinkedDriver driver);

// Starts graphics with a driver number (kDetect picks the adapter, else the driver and mode
// given are started) and sets the result code.
void init_graph(int& driver, int& mode, const char* path);
// Starts graphics for the calling thread alone on a screen in memory that no host shows (each
// thread's screen and drawing state are its own): true when the adapter exists.
bool init_graph_in_memory(int driver, int mode);

// The result of the last graphics operation, reset to grOk by reading it.
int graph_result();

// Back to text mode; the framebuffer is kept until the next start.
void close_graph();

// True between a successful init_graph and close_graph.
bool graphics_on();

int get_max_x();
int get_max_y();
int get_max_color();
// A pixel's width to its height as x_aspect / y_aspect (y_aspect is kAspectUnit): square on a
// screen of any size; on the DOS adapters what makes the picture 4:3.
inline constexpr int kAspectUnit = 10000;
void get_aspect_ratio(int& x_aspect, int& y_aspect);
int get_graph_mode();

// Clears the screen to colour 0 and moves the current position to (0, 0).
void clear_device();

void set_color(int colour);
int get_color();
void set_line_style(int style, unsigned pattern, int thickness);
struct LineSettings {
    int style;
    unsigned pattern;
    int thickness;
};
LineSettings get_line_settings();
void set_write_mode(int mode);
int get_write_mode();
void set_fill_style(int pattern, int colour);

void move_to(int x, int y);
void line_to(int x, int y);
void line(int x1, int y1, int x2, int y2);
int get_x();
int get_y();

// A closed polygon of n points: interior in the fill colour, outline in the drawing colour.
void fill_poly(int n, const Point* points);

// A filled rectangle without outline.
void bar(int left, int top, int right, int bottom);

void set_text_justify(int horizontal, int vertical);
// Font 0 (our 8x8 bitmap font), horizontal; size 1 is 8x8 pixels a character.
void set_text_style(int font, int direction, int size);
void out_text_xy(int x, int y, const char* text);
int text_width(const char* text);
int text_height(const char* text);

// Bytes needed to save a rectangle as an image.
size_t image_size(int left, int top, int right, int bottom);
void get_image(int left, int top, int right, int bottom, void* buffer);
void put_image(int left, int top, const void* buffer, int op);

// The surface itself, for backends and tests.
Framebuffer& framebuffer();

// Makes the next registration of a driver fail, as a damaged program would (for tests).
void fail_registration_for_testing(LinkedDriver driver);

} // namespace platform::graphics
