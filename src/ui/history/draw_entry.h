#pragma once
// The typing rules of the manual entry row. Numbers are typed as two digits each: the second
// digit in boxes 1-4 moves on to the next box, the second digit in box 5 completes the draw.
// Focus arriving in box 1 starts a new draw with empty boxes; the date field is normalised when
// focus leaves it.

#include <QObject>
#include <QString>
#include <array>
#include <string>
#include <vector>

class QAbstractButton;
class QLineEdit;

namespace kestrel::ui {

// What an unreadable date becomes in the date field: the zero date.
inline constexpr const char* kZeroDateText = "1899-12-30";

// The date text written back as "YYYY-MM-DD", or the zero date when it cannot be read.
QString normalizedDateText(const QString& text);

class DrawEntry : public QObject {
    Q_OBJECT
public:
    DrawEntry(const std::array<QLineEdit*, 5>& numberBoxes, QLineEdit* dateField, QObject* parent = nullptr);

    // Focus arriving in the last-period field chooses the option that verifies a past period.
    void watchLastPeriodField(QLineEdit* field, QAbstractButton* verifyOption);

    // The texts of the five boxes without surrounding blanks, position 1 first.
    std::vector<std::string> numberTexts() const;
    // Empties the boxes and puts the focus into box 1, ready for the next draw.
    void startNextDraw();
    // After a refused draw: box 5 keeps its text selected, so that the next two digits replace
    // it (any other box is corrected by selecting its text and typing over it).
    void offerCorrection();

signals:
    // The second digit went into box 5: the draw in the boxes is to be stored.
    void drawTyped();
    // Any key in box 5: the history grid shows its latest rows.
    void lastBoxKeyPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearNumbers();
    bool numberKeyPressed(int box, QEvent* event);

    std::array<QLineEdit*, 5> boxes_;
    QLineEdit* date_;
    QLineEdit* lastPeriod_ = nullptr;
    QAbstractButton* verifyOption_ = nullptr;
};

} // namespace kestrel::ui
