/*
 * Holds one process-wide resource source and forwards each load call to it. Until a source is set,
 * or after null is set, every load returns an empty string or list. The pointer is kept but never
 * deleted here.
 */
#include "Resources.h"

namespace fw {

namespace {
const ResourceSource* g_source = nullptr;
}

void SetResourceSource(const ResourceSource* source) {
    g_source = source;
}
const ResourceSource* GetResourceSource() {
    return g_source;
}

QString LoadString(int id) {
    return g_source ? g_source->String(id) : QString();
}
std::vector<MenuItem> LoadMenu(int id) {
    return g_source ? g_source->Menu(id) : std::vector<MenuItem>{};
}
std::vector<Accelerator> LoadAccelerators(int id) {
    return g_source ? g_source->Accelerators(id) : std::vector<Accelerator>{};
}
std::vector<int> LoadToolbar(int id) {
    return g_source ? g_source->Toolbar(id) : std::vector<int>{};
}

} // namespace fw
