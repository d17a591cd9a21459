#include "shell/Kompaktsperre.h"

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tembra::kompaktierung {
namespace {

std::string pfadIn(std::string ordner) {
    if (ordner.empty() || ordner.back() != '/') ordner += '/';
    return ordner + kSperre;
}

} // namespace

Sperre::Sperre(const std::string& ordner, bool warten) {
    fd_ = ::open(pfadIn(ordner).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | (warten ? 0 : LOCK_NB)) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Sperre::~Sperre() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

bool laeuftGerade(const std::string& ordner) {
    struct stat st{};
    if (::stat(pfadIn(ordner).c_str(), &st) != 0) return false;
    Sperre s(ordner, false);
    return !s.gehalten();
}

bool warteAufEnde(const std::string& ordner, int sekunden) {
    auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(sekunden);
    while (laeuftGerade(ordner)) {
        if (std::chrono::steady_clock::now() >= bis) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace tembra::kompaktierung
