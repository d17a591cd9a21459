#pragma once
// Lock files: a file beside a resource that one program holds while it uses
// the resource. The hold is an operating-system lock on the file, so a file
// left behind by a program that crashed does not block the next start. The
// holder deletes the file when it lets go.
#include <chrono>
#include <functional>
#include <string>

namespace tembra {

class Sperrdatei {
public:
    enum class Ergebnis { Gehalten, Belegt, NichtAnlegbar };

    Sperrdatei() = default;
    // Creates the file when missing and takes the lock. Another holder is
    // error 75 ("file already in use"); a file that cannot be created is error 75 too.
    explicit Sperrdatei(std::string pfad);
    // Releases the lock and deletes the file.
    ~Sperrdatei();
    Sperrdatei(const Sperrdatei&) = delete;
    Sperrdatei& operator=(const Sperrdatei&) = delete;
    Sperrdatei(Sperrdatei&& andere) noexcept;
    Sperrdatei& operator=(Sperrdatei&& andere) noexcept;

    // Takes the lock without an exception (a lock held before is released
    // first). warten: blocks until the other holder lets go. After
    // NichtAnlegbar, errno tells why.
    Ergebnis nimm(std::string pfad, bool warten = false);

    bool gehalten() const { return fd_ >= 0; }
    const std::string& pfad() const { return pfad_; }
    void freigeben();

    // Whether another holder has the lock on the file (a file without a
    // holder is not locked).
    static bool istGesperrt(const std::string& pfad);

private:
    std::string pfad_;
    int fd_ = -1;
};

// Waits while the file exists, calling zwischendurch (the event loop) between
// two checks; true when it is gone, false when hoechstens passed first.
bool warteBisVerschwunden(const std::string& pfad, std::chrono::milliseconds hoechstens,
                          const std::function<void()>& zwischendurch = {},
                          std::chrono::milliseconds pause = std::chrono::milliseconds(50));

// Waits while another holder has the lock, at most hoechstens; true when
// nobody holds it (any more).
bool warteBisFrei(const std::string& pfad, std::chrono::milliseconds hoechstens,
                  std::chrono::milliseconds pause = std::chrono::milliseconds(100));

} // namespace tembra
