#include "platform/os/Sperrdatei.h"

#include "platform/core/Fehler.h"
#include "platform/core/Systemfehler.h"

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tembra {

namespace {
constexpr const char* kQuelle = "Sperrdatei";

bool gleicheDatei(int fd, const std::string& pfad) {
    struct stat a {}, b {};
    if (fstat(fd, &a) != 0 || stat(pfad.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Waits while `dauert` holds, at most hoechstens, running zwischendurch
// before each pause; true when it stopped holding.
template <class Bedingung>
bool warteSolange(Bedingung&& dauert, std::chrono::milliseconds hoechstens, const std::function<void()>& zwischendurch,
                  std::chrono::milliseconds pause) {
    const auto ende = std::chrono::steady_clock::now() + hoechstens;
    while (dauert()) {
        if (std::chrono::steady_clock::now() >= ende) return false;
        if (zwischendurch) zwischendurch();
        std::this_thread::sleep_for(pause);
    }
    return true;
}
} // namespace

Sperrdatei::Sperrdatei(std::string pfad) {
    switch (nimm(std::move(pfad))) {
    case Ergebnis::Gehalten: return;
    case Ergebnis::Belegt: throw Fehler(kDateiInBenutzung, "Die Datei ist bereits in Benutzung: " + pfad_, kQuelle);
    case Ergebnis::NichtAnlegbar:
        throw Fehler(kDateiInBenutzung,
                     "Die Sperrdatei kann nicht angelegt werden: " + pfad_ + " (" + systemGrund(errno) + ")",
                     kQuelle);
    }
}

Sperrdatei::~Sperrdatei() { freigeben(); }

Sperrdatei::Sperrdatei(Sperrdatei&& andere) noexcept
    : pfad_(std::move(andere.pfad_)), fd_(std::exchange(andere.fd_, -1)) {}

Sperrdatei& Sperrdatei::operator=(Sperrdatei&& andere) noexcept {
    if (this != &andere) {
        freigeben();
        pfad_ = std::move(andere.pfad_);
        fd_ = std::exchange(andere.fd_, -1);
    }
    return *this;
}

Sperrdatei::Ergebnis Sperrdatei::nimm(std::string pfad, bool warten) {
    freigeben();
    pfad_ = std::move(pfad);
    // A holder deletes the file while it still holds the lock; whoever
    // locked the old file then finds another one at the path and tries again.
    for (int versuch = 0; versuch < 100; ++versuch) {
        const int fd = ::open(pfad_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return Ergebnis::NichtAnlegbar;
        int rc;
        do rc = ::flock(fd, LOCK_EX | (warten ? 0 : LOCK_NB));
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            return e == EWOULDBLOCK ? Ergebnis::Belegt : Ergebnis::NichtAnlegbar;
        }
        if (gleicheDatei(fd, pfad_)) {
            fd_ = fd;
            return Ergebnis::Gehalten;
        }
        ::close(fd);
    }
    errno = EWOULDBLOCK;
    return Ergebnis::Belegt;
}

void Sperrdatei::freigeben() {
    if (fd_ < 0) return;
    if (gleicheDatei(fd_, pfad_)) ::unlink(pfad_.c_str());
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool Sperrdatei::istGesperrt(const std::string& pfad) {
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool gesperrt = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return gesperrt;
}

bool warteBisVerschwunden(const std::string& pfad, std::chrono::milliseconds hoechstens,
                          const std::function<void()>& zwischendurch, std::chrono::milliseconds pause) {
    return warteSolange(
        [&] {
            struct stat st {};
            return ::stat(pfad.c_str(), &st) == 0;
        },
        hoechstens, zwischendurch, pause);
}

bool warteBisFrei(const std::string& pfad, std::chrono::milliseconds hoechstens, std::chrono::milliseconds pause) {
    return warteSolange([&] { return Sperrdatei::istGesperrt(pfad); }, hoechstens, {}, pause);
}

} // namespace tembra
