/*
 * Opens web links and lists network interfaces through the calls and tools of a Linux desktop, and
 * names the kind of build.
 */
#include "game/device/DesktopNativeBridge.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>

#include "engine/core/Log.h"

extern char** environ;

namespace Corvane::SDK {

bool DesktopNativeBridge::OpenUrl(const std::string& url) {
    // Only links the game makes itself; anything else could be read as an option or a file.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Engine::Log::Warning("Not opening a link that is not http(s)");
        return false;
    }
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The link goes to the program as one argument with no shell in between, so characters such as
    // & keep their plain meaning.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        Engine::Log::Warning("Could not start xdg-open to open a link");
        return false;
    }
    // xdg-open hands over to the browser and ends; reap it so it leaves no zombie.
    int status = 0;
    waitpid(pid, &status, 0);
    // True only for a normal exit with code 0; an end by signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<NetworkInterface> DesktopNativeBridge::NetworkInterfaces() {
    std::map<std::string, NetworkInterface> byName;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    // getifaddrs returns one entry per address, so an interface can appear several times. Entries
    // are merged by name: eth0 seen once without an IP address and once with IPv4 ends as one
    // interface with hasAddress true.
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        NetworkInterface& i = byName[a->ifa_name];
        i.name = a->ifa_name;
        i.up = i.up || ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING));
        i.loopback = i.loopback || (a->ifa_flags & IFF_LOOPBACK);
        if (a->ifa_addr &&
            (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
            i.hasAddress = true;
    }
    // Names were copied into strings, so nothing in the result points into the freed list.
    freeifaddrs(list);
    std::vector<NetworkInterface> out;
    for (auto& [name, i] : byName)
        out.push_back(i);
    return out;
}

std::string DesktopNativeBridge::InstallMode() {
#ifdef MIREFALL_DEBUG
    return "DeveloperBuild";
#else
    return "NonStore";
#endif
}

}  // namespace Corvane::SDK
