#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kestrun_app {

/// One line (or set of bars) of a chart.
struct ChartSeries {
    std::string name;
    std::vector<double> x;
    std::vector<double> y;
    /// 0xRRGGBB.
    std::uint32_t color = 0x3366cc;
};

/// A simple x/y chart for the balancing report: lines (dots when points are sparse) or bars,
/// drawn with cairo and written as PNG.
struct Chart {
    std::string title;
    std::string xLabel;
    std::string yLabel;
    std::vector<ChartSeries> series;
    /// Bars side by side per x (a histogram) instead of lines.
    bool bars = false;
    /// Forces the y axis to start at 0 (counts, shares).
    bool yFromZero = true;

    /// Writes the chart; false with `error` set when the file cannot be written.
    bool WritePng(const std::string& path, std::string& error, int width = 1200, int height = 520) const;
};

/// A palette that reads on white, one colour per bot or data set.
std::uint32_t ChartColor(std::size_t index);

} // namespace kestrun_app
