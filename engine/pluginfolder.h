#pragma once

#include <string>

namespace Engine {

// The folder mediastreamer loads its plugins from, for this engine: the
// system's plugins (video codecs such as OpenH264) without the OpenGL video
// display, which the engine never uses and whose loading takes a fifth of
// the start-up time and several megabytes. The folder holds links to the
// system's files and is kept in step with them. Empty when it cannot be
// made: the system's folder is then used as it is.
std::string pluginFolderWithoutOpenGl(const std::string &dataFolder);

} // namespace Engine
