// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <functional>

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

// A top-level window of the application. Closing it asks OnClose: caNone keeps it open, any
// other action hides it, and closing the main window terminates the application.
class TForm : public QWidget {
public:
    explicit TForm(QWidget* owner = nullptr);

    TCloseEvent OnClose;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The form description places the outer window through the "Left" and "Top" properties.
    bool event(QEvent* event) override;
};
