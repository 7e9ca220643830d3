#include "vexel/addons/ui/VxUI.h"

#include "vexel/addons/ui/U.h"

namespace vexel {

String VxUI::font(std::string_view face, const std::optional<String>& style,
                  const std::optional<String>& extension) {
    return U::font(face, style, extension);
}

Int VxUI::fontSize(const String&, Int size) { return size; }

}  // namespace vexel
