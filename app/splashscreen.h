#pragma once
// The window shown while the program starts: picture, name and credits, and a progress bar that never moves.

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit TSplashScreen(QWidget* parent = nullptr);

    QLabel* Image = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* LabelLoading = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FillMemo();
};
