/*
 * Draws a chart's series with cairo and writes them as a PNG. WritePng gets the function table
 * from LoadCairo, scans the points for their range, rounds that into axis steps with NiceStep, and
 * then paints in layers: grid and labels, clipped data, legend. SetColor and Text call cairo
 * through the same table. The layers share one cairo context, so a colour, font size or line width
 * stays in force until it is set again, while transforms and clips are undone with save and
 * restore.
 */
#include "app/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <cairo.h>
#include <dlfcn.h>

namespace kestrun_app {
namespace {
// One list feeds both the struct's fields and the lookups, so a cairo function used in this file
// must be named here, without its cairo_ prefix.
#define KESTRUN_CAIRO_FUNCTIONS(X)                                                                                     \
    X(arc)                                                                                                             \
    X(clip)                                                                                                            \
    X(create)                                                                                                          \
    X(destroy)                                                                                                         \
    X(fill)                                                                                                            \
    X(image_surface_create)                                                                                            \
    X(line_to)                                                                                                         \
    X(move_to)                                                                                                         \
    X(new_sub_path)                                                                                                    \
    X(paint)                                                                                                           \
    X(rectangle)                                                                                                       \
    X(restore)                                                                                                         \
    X(rotate)                                                                                                          \
    X(save)                                                                                                            \
    X(select_font_face)                                                                                                \
    X(set_font_size)                                                                                                   \
    X(set_line_width)                                                                                                  \
    X(set_source_rgb)                                                                                                  \
    X(set_source_rgba)                                                                                                 \
    X(show_text)                                                                                                       \
    X(status_to_string)                                                                                                \
    X(stroke)                                                                                                          \
    X(surface_destroy)                                                                                                 \
    X(surface_write_to_png)                                                                                            \
    X(text_extents)                                                                                                    \
    X(translate)

/// cairo's functions, looked up when the first chart is drawn: only the balancing report draws
/// any, and linked, cairo and what it links loaded at every start of the game.
struct Cairo {
// decltype reads the signature from cairo.h without evaluating the name, so the field is fully
// typed yet adds no link dependency on cairo.
#define KESTRUN_CAIRO_FIELD(name) decltype(&::cairo_##name) name = nullptr;
    KESTRUN_CAIRO_FUNCTIONS(KESTRUN_CAIRO_FIELD)
#undef KESTRUN_CAIRO_FIELD
    std::string problem; // why it could not be loaded
};

// The static's initialiser runs once, even with several threads, and its outcome is kept: after a
// failed load, later charts get the same problem without a new attempt.
const Cairo& LoadCairo() {
    static const Cairo loaded = [] {
        Cairo c;
        void* library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL); // kept for the life of the process
        if (!library) {
            c.problem = std::string("cairo could not be loaded: ") + dlerror();
            return c;
        }
// A missing function leaves its pointer null and fills problem, so callers must check problem
// before calling through the table. With several missing, the last one is named.
#define KESTRUN_CAIRO_LOOKUP(name)                                                                                     \
    c.name = reinterpret_cast<decltype(&::cairo_##name)>(dlsym(library, "cairo_" #name));                              \
    if (!c.name) c.problem = "cairo has no cairo_" #name;
        KESTRUN_CAIRO_FUNCTIONS(KESTRUN_CAIRO_LOOKUP)
#undef KESTRUN_CAIRO_LOOKUP
        return c;
    }();
    return loaded;
}

void SetColor(const Cairo& c, cairo_t* cr, std::uint32_t rgb, double alpha = 1.0) {
    c.set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
}

// A step of 1, 2 or 5 times a power of ten giving about `ticks` divisions.
double NiceStep(double span, int ticks) {
    if (!(span > 0)) return 1;
    const double raw = span / ticks;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // With a span of 47 and 6 ticks, raw is about 7.83 and p is 1; the multiples 1, 2 and 5 are
    // too small, so the step is 10.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}

std::string Format(double v) {
    if (v == 0) v = 0; // a tick at -0 reads as 0
    char buf[32];
    // Ticks are built by repeated addition, so 1 may arrive as 0.9999999999999999; the tolerance
    // still prints it as a whole number.
    if (std::fabs(v - std::round(v)) < 1e-9)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.2g", v);
    return buf;
}

// ax and ay say which part of the inked box lands on (x, y): 0 is the left or top, 0.5 the middle,
// 1 the right or bottom. Subtracting the bearings allows for the gap between the text origin and
// that box, so a label 40 wide with ax 1 has its ink end exactly at x.
void Text(const Cairo& c, cairo_t* cr, double x, double y, const std::string& s, double ax, double ay) {
    cairo_text_extents_t e;
    c.text_extents(cr, s.c_str(), &e);
    c.move_to(cr, x - e.width * ax - e.x_bearing, y - e.height * ay - e.y_bearing);
    c.show_text(cr, s.c_str());
}
} // namespace

bool Chart::WritePng(const std::string& path, std::string& error, int width, int height) const {
    const Cairo& c = LoadCairo();
    if (!c.problem.empty()) {
        error = "cannot draw " + path + ": " + c.problem;
        return false;
    }
    cairo_surface_t* surface = c.image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = c.create(surface);
    c.set_source_rgb(cr, 1, 1, 1);
    c.paint(cr);
    c.select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    const double left = 80, right = 30 + 170, top = 50, bottom = 60;
    const double pw = width - left - right, ph = height - top - bottom;
    double xmin = std::numeric_limits<double>::infinity(), xmax = -xmin, ymin = xmin, ymax = -xmin;
    for (const auto& s : series)
        for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
            if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
            xmin = std::min(xmin, s.x[i]);
            xmax = std::max(xmax, s.x[i]);
            ymin = std::min(ymin, s.y[i]);
            ymax = std::max(ymax, s.y[i]);
        }
    // xmin is still infinite only when no finite point was found; the empty chart then gets a
    // range of 0 to 1 on both axes.
    if (!std::isfinite(xmin)) xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    if (yFromZero) ymin = std::min(ymin, 0.0);
    if (bars) xmin -= 0.5, xmax += 0.5;
    // A single x or a flat series would make the range zero, and X and Y divide by it.
    if (xmax <= xmin) xmax = xmin + 1;
    if (ymax <= ymin) ymax = ymin + 1;
    // The step comes from the raw range, then the top is rounded up to a multiple of it: data from
    // 0 to 47 gives a step of 10 and a top of 50. The bottom is left as it is.
    const double ystep = NiceStep(ymax - ymin, 6);
    ymax = std::ceil(ymax / ystep) * ystep;
    const double xstep = NiceStep(xmax - xmin, 10);
    auto X = [&](double x) { return left + (x - xmin) / (xmax - xmin) * pw; };
    auto Y = [&](double y) { return top + ph - (y - ymin) / (ymax - ymin) * ph; };

    // Grid and axes.
    c.set_font_size(cr, 13);
    c.set_line_width(cr, 1);
    // Starts at the first multiple of the step not below ymin; the small allowance keeps the top
    // line when the additions drift slightly past ymax.
    for (double y = std::ceil(ymin / ystep) * ystep; y <= ymax + 1e-9; y += ystep) {
        SetColor(c, cr, 0xdddddd);
        c.move_to(cr, left, Y(y));
        c.line_to(cr, left + pw, Y(y));
        c.stroke(cr);
        SetColor(c, cr, 0x333333);
        Text(c, cr, left - 8, Y(y), Format(y), 1.0, 0.5);
    }
    for (double x = std::ceil(xmin / xstep) * xstep; x <= xmax + 1e-9; x += xstep) {
        SetColor(c, cr, 0x333333);
        Text(c, cr, X(x), top + ph + 8, Format(x), 0.5, 0.0);
    }
    SetColor(c, cr, 0x333333);
    c.rectangle(cr, left, top, pw, ph);
    c.stroke(cr);
    c.set_font_size(cr, 18);
    Text(c, cr, left + pw / 2, 18, title, 0.5, 0.0);
    c.set_font_size(cr, 14);
    Text(c, cr, left + pw / 2, height - 18, xLabel, 0.5, 1.0);
    c.save(cr);
    c.translate(cr, 20, top + ph / 2);
    c.rotate(cr, -M_PI / 2);
    Text(c, cr, 0, 0, yLabel, 0.5, 0.5);
    c.restore(cr);

    // The data, clipped to the plot.
    c.save(cr);
    // The clip lasts until the matching restore, which must come before the legend, as that lies
    // outside this rectangle.
    c.rectangle(cr, left, top, pw, ph);
    c.clip(cr);
    const std::size_t n = std::max<std::size_t>(series.size(), 1);
    for (std::size_t k = 0; k < series.size(); ++k) {
        const auto& s = series[k];
        const std::size_t count = std::min(s.x.size(), s.y.size());
        if (bars) {
            // A slot is 80% of one x unit, so neighbouring bars stay apart when x values are at
            // least 1 apart. With x from 0 to 9 at the default width, 920 pixels cover 10 units:
            // the slot is 73.6, and two series get 36.8 each, side by side.
            const double slot = pw / (xmax - xmin) * 0.8;
            const double w = slot / static_cast<double>(n);
            SetColor(c, cr, s.color, 0.85);
            for (std::size_t i = 0; i < count; ++i) {
                const double x0 = X(s.x[i]) - slot / 2 + w * static_cast<double>(k);
                // Bars stand on ymin, which is 0 for non-negative data when yFromZero is set.
                c.rectangle(cr, x0, Y(s.y[i]), std::max(w, 1.0), Y(ymin) - Y(s.y[i]));
            }
            c.fill(cr);
            continue;
        }
        // A few hundred points read as a line; more read better as a cloud of dots.
        const bool sparse = count <= 300;
        if (sparse) {
            SetColor(c, cr, s.color, 0.9);
            c.set_line_width(cr, 1.6);
            for (std::size_t i = 0; i < count; ++i) {
                if (i == 0)
                    c.move_to(cr, X(s.x[i]), Y(s.y[i]));
                else
                    c.line_to(cr, X(s.x[i]), Y(s.y[i]));
            }
            c.stroke(cr);
        }
        SetColor(c, cr, s.color, sparse ? 0.9 : 0.45);
        const double radius = sparse ? 2.6 : 1.4;
        for (std::size_t i = 0; i < count; ++i) {
            // Without a new sub-path, cairo would join each arc to the previous one with a line.
            c.new_sub_path(cr);
            c.arc(cr, X(s.x[i]), Y(s.y[i]), radius, 0, 2 * M_PI);
        }
        // One fill covers the whole path, so overlapping dots of a series do not darken each
        // other.
        c.fill(cr);
    }
    c.restore(cr);

    // Legend.
    c.set_font_size(cr, 13);
    for (std::size_t k = 0; k < series.size(); ++k) {
        const double y = top + 12 + 22.0 * static_cast<double>(k);
        SetColor(c, cr, series[k].color);
        c.rectangle(cr, left + pw + 16, y - 6, 14, 12);
        c.fill(cr);
        SetColor(c, cr, 0x222222);
        Text(c, cr, left + pw + 36, y, series[k].name, 0.0, 0.5);
    }

    c.destroy(cr);
    // cairo hands back an error object instead of null when creation fails, and ignores drawing on
    // it, so such a failure also shows up in this status.
    const cairo_status_t status = c.surface_write_to_png(surface, path.c_str());
    c.surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + c.status_to_string(status);
        return false;
    }
    return true;
}

} // namespace kestrun_app
