/*
 * Turns impulse responses into magnitude curves and stores the picture as a PNG, with zlib doing
 * the compression. writeMagnitudePlot sizes one white image for all panels, drawPanel paints into
 * it at a given corner, and writePng serialises the finished pixels. Drawing order matters because
 * pixels are overwritten, never blended: grid first, then curves, then the frame.
 */
#include "MagnitudePlot.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace cabgen
{
namespace
{
constexpr int kPanelWidth = 640;
constexpr int kPanelHeight = 320;
constexpr double kLowHz = 20.0, kHighHz = 20000.0, kTopDb = 20.0, kBottomDb = -40.0;

// Pixels are RGB bytes, row by row from the top with no padding; writePng relies on that layout.
// The canvas starts white.
struct Image
{
    int width, height;
    std::vector<uint8_t> rgb;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w * h * 3), 255) {}
    void set(int x, int y, const uint8_t* c)
    {
        // Pixels outside the canvas are dropped, so line() may be given end points beyond it.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::copy(c, c + 3, rgb.begin() + (static_cast<ptrdiff_t>(y) * width + x) * 3);
    }
    // Integer Bresenham line covering both end points in any direction. dy is kept negative so
    // that one error term serves both axes. From (0,0) to (2,1), err starts at 1 and the pixels
    // set are (0,0), (1,1) and (2,1).
    void line(int x0, int y0, int x1, int y1, const uint8_t* c)
    {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;)
        {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1)
                break;
            // Both tests must use the error from before either step; that is why e2 is saved
            // first. When both pass, the step is diagonal.
            const int e2 = 2 * err;
            if (e2 >= dy)
            {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx)
            {
                err += dx;
                y0 += sy;
            }
        }
    }
};

// Evaluates the Fourier sum at one frequency directly, so a curve can be sampled at log-spaced
// points instead of FFT bins. The cost is one pass over the response per plotted point.
double magnitudeDb(const std::vector<float>& h, double rate, double freq)
{
    const double w = 2.0 * 3.14159265358979323846 * freq / rate;
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -w * static_cast<double>(n));
    // The floor of 1e-9 (-180 dB) keeps log10 away from zero for a silent response; yOf then
    // clamps it to the bottom edge.
    return 20.0 * std::log10(std::max(std::abs(sum), 1e-9));
}

// Needs a rate for each response, since panel.rates is indexed by curve without a check.
void drawPanel(Image& img, int left, int top, const PlotPanel& panel)
{
    const uint8_t grid[3] = {215, 215, 215}, frame[3] = {120, 120, 120};
    // Equal frequency ratios take equal widths: 100 Hz lands at 639 * log(5) / log(1000), which
    // truncates to column 148.
    auto xOf = [&](double f) {
        return left + static_cast<int>((kPanelWidth - 1) * std::log(f / kLowHz) / std::log(kHighHz / kLowHz));
    };
    // Levels beyond the range are pinned to the panel's edge, so a curve can't run into a
    // neighbouring panel. 0 dB falls at 319 * 20 / 60, row 106.
    auto yOf = [&](double db) {
        const double clamped = std::clamp(db, kBottomDb, kTopDb);
        return top + static_cast<int>((kPanelHeight - 1) * (kTopDb - clamped) / (kTopDb - kBottomDb));
    };
    for (double decade : {100.0, 1000.0, 10000.0})
        img.line(xOf(decade), top, xOf(decade), top + kPanelHeight - 1, grid);
    for (double db = kBottomDb; db <= kTopDb; db += 10.0)
        img.line(left, yOf(db), left + kPanelWidth - 1, yOf(db), db == 0.0 ? frame : grid);

    for (size_t c = 0; c < panel.responses.size(); ++c)
    {
        // Hues around the colour wheel, so that neighbouring rows differ.
        const double hue = 6.0 * static_cast<double>(c) / static_cast<double>(panel.responses.size());
        // The whole part of hue picks one of six colour sectors and f is the position inside it.
        // The second of four curves has hue 1.5, so case 1 gives (100, 200, 0). The 200 ceiling
        // keeps colours darker than the white background.
        const double f = hue - std::floor(hue);
        const uint8_t up = static_cast<uint8_t>(200 * f), down = static_cast<uint8_t>(200 * (1 - f));
        uint8_t colour[3];
        switch (static_cast<int>(hue) % 6)
        {
        case 0: colour[0] = 200, colour[1] = up, colour[2] = 0; break;
        case 1: colour[0] = down, colour[1] = 200, colour[2] = 0; break;
        case 2: colour[0] = 0, colour[1] = 200, colour[2] = up; break;
        case 3: colour[0] = 0, colour[1] = down, colour[2] = 200; break;
        case 4: colour[0] = up, colour[1] = 0, colour[2] = 200; break;
        default: colour[0] = 200, colour[1] = 0, colour[2] = down; break;
        }
        // A negative px means there is no previous point yet, so the first sample only sets the
        // start of the curve.
        int px = -1, py = -1;
        for (int x = 0; x < kPanelWidth; x += 2)
        {
            const double freq = kLowHz * std::pow(kHighHz / kLowHz, x / static_cast<double>(kPanelWidth - 1));
            // A sampled response says nothing new above half its rate, so the curve ends there: at
            // 22050 Hz it stops short of 11025 Hz.
            if (freq >= 0.5 * panel.rates[c])
                break;
            const int y = yOf(magnitudeDb(panel.responses[c], panel.rates[c], freq));
            if (px >= 0)
                img.line(px, py, left + x, y, colour);
            px = left + x;
            py = y;
        }
    }
    img.line(left, top, left + kPanelWidth - 1, top, frame);
    img.line(left, top + kPanelHeight - 1, left + kPanelWidth - 1, top + kPanelHeight - 1, frame);
    img.line(left, top, left, top + kPanelHeight - 1, frame);
    img.line(left + kPanelWidth - 1, top, left + kPanelWidth - 1, top + kPanelHeight - 1, frame);
}

// PNG chunk layout: the length field counts the data alone, not the type, and integers are
// big-endian whatever the host's byte order.
void chunk(std::ofstream& out, const char* type, const std::vector<uint8_t>& data)
{
    auto be32 = [&](uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v)};
        out.write(reinterpret_cast<const char*>(b), 4);
    };
    be32(static_cast<uint32_t>(data.size()));
    out.write(type, 4);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    be32(static_cast<uint32_t>(crc));
}

void writePng(const std::string& path, const Image& img)
{
    // Each PNG scanline is preceded by a filter byte, so a row takes 1 + 3 * width bytes here.
    std::vector<uint8_t> raw;
    for (int y = 0; y < img.height; ++y)
    {
        raw.push_back(0); // no filter
        const auto row = img.rgb.begin() + static_cast<ptrdiff_t>(y) * img.width * 3;
        raw.insert(raw.end(), row, row + img.width * 3);
    }
    // compressBound gives the worst-case size, so the buffer can't be too small. compress2
    // replaces size with the bytes really used, and the resize below drops the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw std::runtime_error("compression failed");
    packed.resize(size);

    std::ofstream out(path, std::ios::binary);
    const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    out.write(reinterpret_cast<const char*>(signature), 8);
    std::vector<uint8_t> header(13, 0);
    for (int i = 0; i < 4; ++i)
    {
        header[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(img.width) >> (24 - 8 * i));
        header[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(static_cast<uint32_t>(img.height) >> (24 - 8 * i));
    }
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    // Stream errors are sticky, so this one test also catches a file that could not be opened.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
} // namespace

void writeMagnitudePlot(const std::string& path, const std::vector<PlotPanel>& panels)
{
    constexpr int kMargin = 12;
    const int columns = 2;
    // Rounds up, so an odd last panel gets its own row with the right half left white. Three
    // panels give 2 rows and an image of 1316 x 676 pixels.
    const int rows = static_cast<int>((panels.size() + 1) / 2);
    Image img(columns * (kPanelWidth + kMargin) + kMargin, rows * (kPanelHeight + kMargin) + kMargin);
    for (size_t i = 0; i < panels.size(); ++i)
    {
        const int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        drawPanel(img, kMargin + col * (kPanelWidth + kMargin), kMargin + row * (kPanelHeight + kMargin), panels[i]);
    }
    writePng(path, img);
}
} // namespace cabgen
