/*
 * Draws panels of dB curves over a logarithmic frequency axis into an in-memory image and writes
 * it as a PNG. writeMagnitudePlot lays the panels out in a grid of cells and gives each cell to a
 * short-lived PanelPainter, which paints the grid, the curves, the frame and the legend in that
 * order, later layers covering earlier ones. The grid, the curves and the legend's search for free
 * space share the xOf and yOf mappings, so they agree on where a value lies. plotSize and the cell
 * positions in writeMagnitudePlot rest on the same size and gap constants and must change
 * together.
 */
#include "MagnitudePlot.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace magplot
{
namespace
{
// In pixels, margins included: the plot area inside a panel is 648 by 330 once the room around it
// is taken off.
constexpr int kPanelWidth = 720, kPanelHeight = 400;
constexpr int kGap = 16;
// Room around each panel's plot area for the title and the axis values.
constexpr int kLeft = 58, kRight = 14, kTop = 30, kBottom = 40;
// Both ends of the axis must stay positive and differ, because xOf takes the logarithm of their
// ratio and divides by it.
constexpr double kLowHz = 20.0, kHighHz = 20000.0;
// A legend only where it can be read: a few curves, each labelled.
constexpr size_t kMostLegendRows = 8;

const juce::Colour kPalette[] = {juce::Colour(0xff1f77b4), juce::Colour(0xffd62728), juce::Colour(0xff2ca02c),
                                 juce::Colour(0xffff7f0e), juce::Colour(0xff9467bd), juce::Colour(0xff8c564b),
                                 juce::Colour(0xffe377c2), juce::Colour(0xff17becf), juce::Colour(0xff7f7f7f),
                                 juce::Colour(0xffbcbd22)};

// Picks the same colour for a curve and its legend swatch, as both pass the same index and count.
// A set colour wraps around the ten palette entries, so 12 gives entry 2; a negative one means the
// curve's position decides.
juce::Colour curveColour(const Curve& c, size_t index, size_t count)
{
    if (c.colour >= 0)
        return kPalette[size_t(c.colour) % std::size(kPalette)];
    // Up to ten curves take the palette in order; the colour wheel serves only larger panels,
    // where curve 5 of 20 gets hue 0.25.
    if (count <= std::size(kPalette))
        return kPalette[index];
    // Many curves: hues around the wheel, so that neighbouring rows differ.
    return juce::Colour::fromHSV(float(index) / float(count), 0.85f, 0.75f, 1.0f);
}

juce::String hzText(double hz)
{
    return hz >= 1000.0 ? juce::String(hz / 1000.0) + "k" : juce::String(hz);
}

// The step of the dB grid: at most about eight lines over the range.
double dbStep(double range)
{
    // The default range of 60 dB gives 30 intervals at step 2, 12 at step 5 and 6 at step 10, so
    // 10 is chosen.
    for (double step : {2.0, 5.0, 10.0, 20.0})
        if (range / step <= 8.0)
            return step;
    // Reached for ranges above 160 dB, where the number of lines is no longer bounded.
    return 40.0;
}

// Paints one panel. It keeps references to the graphics context and the panel, so both must
// outlive it.
class PanelPainter
{
public:
    // In the initialiser of plot, bounds is the parameter and not the member, which is declared
    // later and not yet set at that point.
    PanelPainter(juce::Graphics& g, juce::Rectangle<int> bounds, const Panel& panel)
        : g(g), panel(panel), plot(bounds.withTrimmedLeft(kLeft)
                                       .withTrimmedRight(kRight)
                                       .withTrimmedTop(kTop)
                                       .withTrimmedBottom(kBottom)
                                       .toFloat()),
          bounds(bounds)
    {
    }

    void paint()
    {
        g.setColour(juce::Colours::black);
        g.setFont(juce::Font(15.0f, juce::Font::bold));
        g.drawText(panel.title, bounds.withHeight(kTop).withTrimmedLeft(kLeft), juce::Justification::centredLeft);
        grid();
        curves();
        g.setColour(juce::Colours::dimgrey);
        g.drawRect(plot, 1.0f);
        legend();
    }

private:
    // Equal frequency ratios take equal widths: the axis covers three decades, so 200 Hz lies a
    // third of the way across and 2 kHz two thirds.
    float xOf(double hz) const
    {
        return plot.getX() + plot.getWidth() * float(std::log(hz / kLowHz) / std::log(kHighHz / kLowHz));
    }

    float yOf(double db) const
    {
        // topDb must lie above bottomDb, since the range is a divisor here and orders the limits
        // of the clamp.
        const double range = panel.topDb - panel.bottomDb;
        // Far-off levels are held a tenth of the range outside the plot: with 20 to -40 dB, -200
        // is drawn as -46. The line still visibly leaves the plot, but its coordinates stay
        // moderate.
        const double clamped = std::clamp(db, panel.bottomDb - 0.1 * range, panel.topDb + 0.1 * range);
        return plot.getY() + plot.getHeight() * float((panel.topDb - clamped) / range);
    }

    void grid()
    {
        g.setFont(juce::Font(12.0f));
        // Walks 10, 20 ... 90, 100, 200 and so on, dropping what lies off the axis, so the lines
        // run from 20 Hz to 20 kHz.
        for (double decade = 10.0; decade < kHighHz; decade *= 10.0)
            for (int m = 1; m < 10; ++m)
            {
                const double hz = decade * m;
                if (hz < kLowHz || hz > kHighHz)
                    continue;
                const float x = xOf(hz);
                g.setColour(m == 1 ? juce::Colour(0xffb0b0b0) : juce::Colour(0xffe4e4e4));
                g.drawVerticalLine(juce::roundToInt(x), plot.getY(), plot.getBottom());
                // Labels go to 20, 100, 1k, 10k and 20k. The exact comparisons hold because these
                // products are whole numbers that a double stores exactly.
                if (m == 1 || hz == kLowHz || hz == kHighHz)
                    axisValue(hzText(hz), {x - 30.0f, plot.getBottom() + 3.0f, 60.0f, 16.0f},
                              juce::Justification::centredTop);
            }
        axisValue("frequency (Hz)", {plot.getCentreX() - 80.0f, plot.getBottom() + 20.0f, 160.0f, 16.0f},
                  juce::Justification::centred);

        const double step = dbStep(panel.topDb - panel.bottomDb);
        // Starts at the first multiple of the step inside the range, so -45 with step 10 begins at
        // -40 and a 0 dB line falls on the grid. The small tolerance keeps the top line when topDb
        // is a rounding error short of a multiple.
        for (double db = std::ceil(panel.bottomDb / step) * step; db <= panel.topDb + 1e-9; db += step)
        {
            const float y = yOf(db);
            g.setColour(db == 0.0 ? juce::Colour(0xff808080) : juce::Colour(0xffd0d0d0));
            g.drawHorizontalLine(juce::roundToInt(y), plot.getX(), plot.getRight());
            axisValue(juce::String(juce::roundToInt(db)), {plot.getX() - 40.0f, y - 8.0f, 36.0f, 16.0f},
                      juce::Justification::centredRight);
        }
        axisValue("dB", {float(bounds.getX()), plot.getY() - 20.0f, 40.0f, 16.0f}, juce::Justification::centredRight);
    }

    // Leaves the context's colour black, so the grid sets its line colour anew before each line.
    void axisValue(const juce::String& text, juce::Rectangle<float> area, juce::Justification where)
    {
        g.setColour(juce::Colours::black);
        g.drawText(text, area, where, false);
    }

    void curves()
    {
        // Limits the clip to this method; the frame and the legend are drawn after it is restored.
        juce::Graphics::ScopedSaveState clip(g);
        g.reduceClipRegion(plot.toNearestInt());
        const size_t count = panel.curves.size();
        for (size_t i = 0; i < count; ++i)
        {
            const Curve& c = panel.curves[i];
            juce::Path path;
            bool started = false;
            // Stops at the shorter of the two lists, so a missing level is not read.
            for (size_t k = 0; k < c.hz.size() && k < c.db.size(); ++k)
            {
                // A skipped point does not break the line: levels 0, NaN, 6 are joined straight
                // from the first to the third. yOf relies on this check to receive finite levels
                // only.
                if (!std::isfinite(c.db[k]) || c.hz[k] < kLowHz || c.hz[k] > kHighHz)
                    continue;
                const juce::Point<float> p(xOf(c.hz[k]), yOf(c.db[k]));
                if (started)
                    path.lineTo(p);
                else
                    path.startNewSubPath(p);
                started = true;
            }
            g.setColour(curveColour(c, i, count));
            stroke(path, c.dashed, count > kMostLegendRows ? 1.0f : 1.6f);
        }
    }

    void stroke(const juce::Path& path, bool dashed, float thickness)
    {
        const juce::PathStrokeType type(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        if (!dashed)
        {
            g.strokePath(path, type);
            return;
        }
        const float dashes[] = {6.0f, 4.0f};
        juce::Path dashedPath;
        // The result is the outline of the dashes, 6 on and 4 off, already at full thickness,
        // which is why it is filled and not stroked.
        type.createDashedStroke(dashedPath, path, dashes, 2);
        g.fillPath(dashedPath);
    }

    void legend()
    {
        const size_t count = panel.curves.size();
        if (count == 0 || count > kMostLegendRows)
            return;
        // One unlabelled curve drops the whole legend, since a partial one would leave that curve
        // unexplained.
        for (const Curve& c : panel.curves)
            if (c.label.empty())
                return;
        const juce::Font font(12.0f);
        float widest = 0.0f;
        for (const Curve& c : panel.curves)
            widest = std::max(widest, font.getStringWidthFloat(c.label));
        constexpr float kRow = 16.0f, kSwatch = 26.0f, kPad = 6.0f;
        // Room for the longest label, the swatch and padding on both sides; three curves give a
        // height of 3 * 16 + 6 = 54.
        const juce::Rectangle<float> box = quietestCorner(widest + kSwatch + 2.0f * kPad, kRow * float(count) + kPad);
        g.setColour(juce::Colours::white.withAlpha(0.9f));
        g.fillRect(box);
        g.setColour(juce::Colours::grey);
        g.drawRect(box, 1.0f);
        g.setFont(font);
        for (size_t i = 0; i < count; ++i)
        {
            const Curve& c = panel.curves[i];
            // The middle of the row: the first lies 3 + 8 = 11 below the top of the box.
            const float y = box.getY() + kPad * 0.5f + kRow * float(i) + kRow * 0.5f;
            juce::Path swatch;
            swatch.startNewSubPath(box.getX() + kPad, y);
            swatch.lineTo(box.getX() + kPad + kSwatch - 6.0f, y);
            g.setColour(curveColour(c, i, count));
            stroke(swatch, c.dashed, 1.6f);
            g.setColour(juce::Colours::black);
            g.drawText(c.label,
                       juce::Rectangle<float>(box.getX() + kPad + kSwatch, y - kRow * 0.5f, widest + kPad, kRow),
                       juce::Justification::centredLeft, false);
        }
    }

    // The corner of the plot where the legend hides the fewest curve points.
    juce::Rectangle<float> quietestCorner(float width, float height) const
    {
        constexpr float kInset = 6.0f;
        const juce::Rectangle<float> inner = plot.reduced(kInset);
        // The order is the preference: on a tie the strict comparison below keeps the earlier
        // corner, so an undisturbed plot has its legend at the top right.
        const juce::Rectangle<float> corners[] = {
            {inner.getRight() - width, inner.getY(), width, height},
            {inner.getRight() - width, inner.getBottom() - height, width, height},
            {inner.getX(), inner.getBottom() - height, width, height},
            {inner.getX(), inner.getY(), width, height},
        };
        juce::Rectangle<float> best = corners[0];
        size_t fewest = SIZE_MAX;
        for (const auto& box : corners)
        {
            size_t hidden = 0;
            // Counts data points and not line length, so a long segment crossing the box between
            // two points does not weigh in.
            for (const Curve& c : panel.curves)
                for (size_t k = 0; k < c.hz.size() && k < c.db.size(); ++k)
                    if (std::isfinite(c.db[k]) && box.contains(xOf(c.hz[k]), yOf(c.db[k])))
                        ++hidden;
            if (hidden < fewest)
            {
                fewest = hidden;
                best = box;
            }
        }
        return best;
    }

    juce::Graphics& g;
    const Panel& panel;
    const juce::Rectangle<float> plot;
    const juce::Rectangle<int> bounds;
};
} // namespace

// The defaults give 300 steps; the last point would be 20 kHz itself, which is not below maxHz, so
// 300 values return. A maxHz above 20 kHz does not extend the list past 20 kHz. perDecade must be
// at least 1, as the step count is a divisor.
std::vector<double> plotFrequencies(double maxHz, int perDecade)
{
    std::vector<double> hz;
    const double decades = std::log10(kHighHz / kLowHz);
    const int steps = int(std::ceil(decades * perDecade));
    for (int i = 0; i <= steps; ++i)
    {
        const double f = kLowHz * std::pow(kHighHz / kLowHz, double(i) / steps);
        if (f >= maxHz)
            break;
        hz.push_back(f);
    }
    return hz;
}

PlotSize plotSize(size_t panelCount, int columns)
{
    // Unused columns are cut: one panel in two columns makes an image one panel wide. The lower
    // limit of 1 keeps the division below valid when there are no panels.
    columns = std::max(1, std::min(columns, int(panelCount)));
    const int rows = (int(panelCount) + columns - 1) / columns;
    // Three panels in two columns need two rows, giving 1488 by 848. No panels still give the size
    // of one empty cell.
    return {columns * (kPanelWidth + kGap) + kGap, std::max(rows, 1) * (kPanelHeight + kGap) + kGap};
}

void writeMagnitudePlot(const std::string& path, const std::vector<Panel>& panels, int columns)
{
    // Must match the limit in plotSize, or the cells would not fit the image.
    columns = std::max(1, std::min(columns, int(panels.size())));
    const PlotSize size = plotSize(panels.size(), columns);
    juce::Image image(juce::Image::RGB, size.width, size.height, true, juce::SoftwareImageType());
    {
        // The context's scope ends before the image is encoded, so drawing is finished by then.
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        for (size_t i = 0; i < panels.size(); ++i)
        {
            // Fills row by row: the third panel in two columns goes to column 0, row 1, at (16,
            // 432).
            const int col = int(i) % columns, row = int(i) / columns;
            const juce::Rectangle<int> bounds(kGap + col * (kPanelWidth + kGap), kGap + row * (kPanelHeight + kGap),
                                              kPanelWidth, kPanelHeight);
            PanelPainter(g, bounds, panels[i]).paint();
        }
    }
    // A relative path is taken from the working directory; an absolute one is used as it is.
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(path));
    // The stream appends to what is there; the plot replaces it.
    if (file.existsAsFile() && !file.deleteFile())
        throw std::runtime_error("cannot replace " + path);
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream(image, out))
        throw std::runtime_error("cannot write " + path);
    // The stream buffers its writes, so a full disk may show only once the buffer is flushed; the
    // status is therefore checked afterwards.
    out.flush();
    if (out.getStatus().failed())
        throw std::runtime_error("cannot write " + path);
}
} // namespace magplot
