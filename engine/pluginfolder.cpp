/*
 * Builds a private plugin folder under the data folder that holds symbolic links to the system's
 * mediastreamer plugins, leaving out .so files whose name contains "qogl". The system folder is
 * found from the path of the loaded library that holds ms_factory_new. Each run first removes
 * stale or foreign entries, then links any plugin that has no link yet. A failure to create the
 * folder or a link gives an empty string.
 */
#include "pluginfolder.h"

#include <mediastreamer2/msfactory.h>

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace Engine {

namespace {

namespace fs = std::filesystem;

// mediastreamer looks for plugins in mediastreamer/plugins beside its own
// library unless told otherwise.
fs::path systemPluginFolder()
{
    Dl_info info {};
    // dladdr returns 0 when the address lies in no loaded object.
    if (::dladdr(reinterpret_cast<void *>(&ms_factory_new), &info) == 0 || !info.dli_fname)
        return {};
    return fs::path(info.dli_fname).parent_path() / "mediastreamer" / "plugins";
}

bool wanted(const fs::path &file)
{
    const std::string name = file.filename().string();
    return file.extension() == ".so" && name.find("qogl") == std::string::npos;
}

} // namespace

std::string pluginFolderWithoutOpenGl(const std::string &dataFolder)
{
    std::error_code error;
    const fs::path system = systemPluginFolder();
    if (system.empty() || !fs::is_directory(system, error))
        return {};
    const fs::path folder = fs::path(dataFolder) / "msplugins";
    fs::create_directories(folder, error);
    if (error)
        return {};

    // Links whose plugin has gone, or that are not ours, go first.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        // A plain file fails read_symlink and is removed as well, as is a link into another folder
        // or to a plugin that is gone.
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (error || target.parent_path() != system || !wanted(target)
            || !fs::exists(target, error))
            fs::remove(entry.path(), error);
    }
    for (const fs::directory_entry &entry : fs::directory_iterator(system, error)) {
        if (!wanted(entry.path()))
            continue;
        const fs::path link = folder / entry.path().filename();
        // Existing links are kept, so a link is only made for a plugin that has none yet.
        if (!fs::is_symlink(link, error))
            fs::create_symlink(entry.path(), link, error);
        if (error)
            return {};
    }
    return folder.string();
}

} // namespace Engine
