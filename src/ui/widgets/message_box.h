#pragma once
// Every modal message, question and input box of the program goes through here, so a test can
// answer it in advance and read back exactly what was shown, and no test ever waits on a dialog.

#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace kestrel::ui {

// Title of the boxes that report a database failure.
inline constexpr const char* kStoreErrorTitle = "数据库错误";

class MessageBox {
public:
    enum class Kind { Information, Warning, Question, Input };

    // One box as it was put to the user.
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        QString proposed; // the proposed answer of an input box
    };

    // A prepared reply: accepted (OK) or not, and the text typed into an input box.
    struct Answer {
        bool accepted = true;
        QString text;
    };

    static void information(QWidget* parent, const QString& title, const QString& text);
    static void warning(QWidget* parent, const QString& title, const QString& text);
    // OK / Cancel with a question icon; true for OK.
    static bool question(QWidget* parent, const QString& title, const QString& text);
    // The text typed, or nothing when the box was cancelled.
    static std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                            const QString& proposed);

    // Test seam. Prepared answers are used in order instead of showing a box. In test mode a box
    // without a prepared answer is not shown either: it counts as OK for a message, Cancel for a
    // question or an input box.
    static void setTestMode(bool on);
    static void setNextAnswer(const Answer& answer);
    static void setNextAnswer(const QString& text) { setNextAnswer(Answer{true, text}); }
    static const QList<Shown>& shown();
    // Forgets prepared answers and shown boxes.
    static void reset();

private:
    static std::optional<Answer> takeAnswer(const Shown& box);
};

} // namespace kestrel::ui
