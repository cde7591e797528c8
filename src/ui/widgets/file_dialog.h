#pragma once
// The open-file dialog of the program. Like the message boxes it can be answered in advance, so a
// test picks the file and never waits on a dialog.

#include <QList>
#include <QString>

class QWidget;

namespace kestrel::ui {

class FileDialog {
public:
    // One dialog as it was put to the user.
    struct Asked {
        QString caption;
        QString folder;
        QString filter;
    };

    // The chosen file's full name, empty when the dialog was cancelled.
    static QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

    // Test seam. Prepared answers are used in order instead of showing the dialog; in test mode
    // a dialog without a prepared answer counts as cancelled.
    static void setTestMode(bool on);
    static void setNextAnswer(const QString& fileName);
    static const QList<Asked>& asked();
    // Forgets prepared answers and asked dialogs.
    static void reset();
};

} // namespace kestrel::ui
