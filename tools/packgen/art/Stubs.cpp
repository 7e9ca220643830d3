/*
 * Defines three registration hooks whose empty bodies add nothing to the Generator.
 */
#include "tools/packgen/Modules.h"
namespace packgen {
void addMenuArt(Generator&) {}
void addButtons(Generator&) {}
void addAlphabet(Generator&) {}
}  // namespace packgen
