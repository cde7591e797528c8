/*
 * Checks that installQtTranslations loads Qt's own Chinese catalogue, so that standard buttons and
 * file dialog labels come out translated. A null return means the catalogue was not found. The
 * translator is removed and deleted at the end so that later tests run without it.
 */
#include "ui/main/translations.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace kestrel::ui::test {
namespace {

TEST(QtTranslations, StandardButtonsAndFileDialogsSpeakChinese) {
    QTranslator* translator = installQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations (qt6-translations-l10n) are not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("File &name:"));
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace
} // namespace kestrel::ui::test
