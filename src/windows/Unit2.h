// SPDX-License-Identifier: MIT
#pragma once

#include "Forms.h"

#include <memory>

namespace Ui {
class TForm2;
}

// The start menu, and the application's main window.
class TForm2 : public TForm {
    Q_OBJECT

public:
    explicit TForm2(QWidget* Owner = nullptr);
    ~TForm2() override;

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);

private:
    // The controls of the form description, by their designer names.
    const std::unique_ptr<Ui::TForm2> m_ui;
};

extern TForm2* Form2;
