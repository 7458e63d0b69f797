/*
 * Keeps every extension handed to the engine in one list for the whole process, in the order
 * added, until DropExtensions empties it.
 */
#include "platform/engine/Extension.h"

namespace engine {
namespace {

std::vector<std::unique_ptr<Extension>>& ExtensionList()
{
    // Built at first use, so extensions can be added before anything else starts.
    static std::vector<std::unique_ptr<Extension>> extensions;
    return extensions;
}

} // namespace

void AddExtension(std::unique_ptr<Extension> extension)
{
    ExtensionList().push_back(std::move(extension));
}

const std::vector<std::unique_ptr<Extension>>& Extensions()
{
    return ExtensionList();
}

void DropExtensions()
{
    ExtensionList().clear();
}

} // namespace engine
