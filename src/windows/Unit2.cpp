// SPDX-License-Identifier: MIT
#include "Unit2.h"
#include "ui_Unit2.h"

#include "Unit1.h"

#include "Application.h"
#include "Clicks.h"

// Leads from the start menu to the single-player window. Button1Click hides this window instead of
// closing it, because closing the main window ends the application.
TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* Owner) : TForm(Owner), m_ui(std::make_unique<Ui::TForm2>())
{
    m_ui->setupUi(this);

    OnClick(m_ui->Button1, Handler(this, &TForm2::Button1Click));
    OnClick(m_ui->Button2, Handler(this, &TForm2::Button2Click));
}

TForm2::~TForm2() = default;

// Both globals must be set before a click, so Form1 has to be created too.
void TForm2::Button1Click(QObject*)
{
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
    Form2->setVisible(false);
}

void TForm2::Button2Click(QObject*)
{
    Application->MessageBox(QStringLiteral("Trwają testy beta"), QStringLiteral("Multiplayer"),
                            MB_OK | MB_ICONINFORMATION);
}
