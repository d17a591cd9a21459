#include "platform/os/Benutzereinstellungen.h"

#include "platform/core/Fehler.h"

#include <QSettings>
#include <QString>

namespace tembra {

struct Benutzereinstellungen::Impl {
    std::unique_ptr<QSettings> s;
};

namespace {
QString schluesselVon(const std::string& abschnitt, const std::string& schluessel) {
    return QString::fromStdString(abschnitt) + QChar('/') + QString::fromStdString(schluessel);
}
} // namespace

Benutzereinstellungen::Benutzereinstellungen() : impl_(std::make_unique<Impl>()) {
    impl_->s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QString::fromUtf8(kEinstellungenOrganisation),
                                           QString::fromUtf8(kEinstellungenAnwendung));
}

Benutzereinstellungen::Benutzereinstellungen(const std::string& iniDatei) : impl_(std::make_unique<Impl>()) {
    impl_->s = std::make_unique<QSettings>(QString::fromStdString(iniDatei), QSettings::IniFormat);
}

Benutzereinstellungen::~Benutzereinstellungen() {
    if (impl_ && impl_->s) impl_->s->sync();
}

std::string Benutzereinstellungen::lese(const std::string& abschnitt, const std::string& schluessel,
                                        const std::string& vorgabe) const {
    const QVariant v = impl_->s->value(schluesselVon(abschnitt, schluessel));
    if (!v.isValid()) return vorgabe;
    return v.toString().toStdString();
}

void Benutzereinstellungen::schreibe(const std::string& abschnitt, const std::string& schluessel,
                                     const std::string& wert) {
    impl_->s->setValue(schluesselVon(abschnitt, schluessel), QString::fromStdString(wert));
}

void Benutzereinstellungen::loesche(const std::string& abschnitt, const std::string& schluessel) {
    impl_->s->remove(schluesselVon(abschnitt, schluessel));
}

void Benutzereinstellungen::sichere() {
    impl_->s->sync();
    if (impl_->s->status() == QSettings::AccessError)
        throw Fehler(75, "Die Benutzereinstellungen konnten nicht gespeichert werden.", "Benutzereinstellungen");
}

} // namespace tembra
