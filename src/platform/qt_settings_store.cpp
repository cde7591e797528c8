/*
 * Reads and writes one string setting through a QSettings opened afresh on each call, with the
 * application name as both organisation and application, and the key stored as "section/key", so
 * each section becomes a QSettings group.
 */
#include "platform/qt_settings_store.h"

#include <QSettings>
#include <QString>

namespace kestrel {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QString keyPath(const std::string& section, const std::string& key) {
    return qs(section) + '/' + qs(key);
}

} // namespace

std::optional<std::string> QtSettingsStore::read(const std::string& application, const std::string& section,
                                                 const std::string& key) {
    QSettings settings(qs(application), qs(application));
    const QVariant value = settings.value(keyPath(section, key));
    // A key never written gives an invalid QVariant and reads as nullopt, not as an empty string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

void QtSettingsStore::write(const std::string& application, const std::string& section, const std::string& key,
                            const std::string& value) {
    QSettings settings(qs(application), qs(application));
    settings.setValue(keyPath(section, key), qs(value));
}

} // namespace kestrel
