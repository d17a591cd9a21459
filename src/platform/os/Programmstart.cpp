#include "platform/os/Programmstart.h"

#include "platform/core/Fehler.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace tembra {

int64_t starteProgramm(const std::string& programm, const std::vector<std::string>& argumente,
                       const std::string& arbeitsordner) {
    const QString p = QString::fromStdString(programm);
    const QFileInfo info(p);
    if (!info.exists() || !info.isFile()) throw Fehler(53, "Datei nicht gefunden: " + programm, "Programmstart");
    QStringList args;
    for (const auto& a : argumente) args << QString::fromStdString(a);
    qint64 pid = 0;
    const QString ordner = arbeitsordner.empty() ? info.absolutePath() : QString::fromStdString(arbeitsordner);
    if (!QProcess::startDetached(info.absoluteFilePath(), args, ordner, &pid))
        throw Fehler(5, "Ungültiger Prozeduraufruf oder ungültiges Argument: " + programm + " konnte nicht gestartet werden",
                     "Programmstart");
    return pid;
}

} // namespace tembra
