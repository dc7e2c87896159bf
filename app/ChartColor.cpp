// The palette, apart from the drawing: the web build has the charts' data but no cairo.
#include "app/Chart.h"

namespace kestrun_app {

std::uint32_t ChartColor(std::size_t index) {
    static const std::uint32_t colors[] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728,
                                           0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f};
    return colors[index % (sizeof colors / sizeof colors[0])];
}

} // namespace kestrun_app
