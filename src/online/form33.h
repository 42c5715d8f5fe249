#pragma once
#include "platform/controles.h"

#include <QDialog>
#include <QPlainTextEdit>

// The call-book result: the look-ups' text, and for an RnT look-up from the main
// window the buttons that copy a name, an e-mail address or a locator into the
// main window's entry. Esc hides it (it stays as it is); the close box unloads it.
class Form33 : public QDialog {
    Q_OBJECT
public:
    Form33();
    void Form_Load() {}

    QPlainTextEdit *Text1;
    QGroupBox *Frame1, *Frame2;
    QPushButton *Command1, *Command2, *Command4;  // "Nombre", "eMail", "Grilla"
    Etiqueta *Label1, *Label2, *Label3;          // name line, e-mail line, bare locator

    // The window's outer width in twips, as the look-ups set it; the height never changes.
    void FijaAncho(int twips);
    int Ancho() const { return ancho_; }
    void FijaResultado(const QString &texto);  // CR LF line ends

    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    bool Form_KeyDown(QKeyEvent *e);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    int ancho_ = 5835;
};

Form33 *form33();
bool Form33Cargado();
// Shows the result window modal, unless it is on screen already: a second
// answer then only refreshes it. A window closed with its close box is unloaded.
void MuestraForm33();
