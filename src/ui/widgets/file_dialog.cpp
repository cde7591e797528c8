/*
 * Routes the open-file dialog through one static Script that tests fill: every call is recorded in
 * asked, a queued answer is returned first, test mode then returns an empty name, and only
 * otherwise is the Qt dialog shown. reset empties the queue and the record but leaves test mode as
 * it was set.
 */
#include "ui/widgets/file_dialog.h"

#include <QFileDialog>
#include <QQueue>

namespace kestrel::ui {
namespace {

struct Script {
    bool testMode = false;
    QQueue<QString> answers;
    QList<FileDialog::Asked> asked;
};

Script& script() {
    static Script s;
    return s;
}

} // namespace

QString FileDialog::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) {
    Script& s = script();
    s.asked.append({caption, folder, filter});
    if (!s.answers.isEmpty())
        return s.answers.dequeue();
    if (s.testMode)
        return {};
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void FileDialog::setTestMode(bool on) {
    script().testMode = on;
}

void FileDialog::setNextAnswer(const QString& fileName) {
    script().answers.enqueue(fileName);
}

const QList<FileDialog::Asked>& FileDialog::asked() {
    return script().asked;
}

void FileDialog::reset() {
    script().answers.clear();
    script().asked.clear();
}

} // namespace kestrel::ui
