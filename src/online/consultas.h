#pragma once
// The call look-ups (QRZ XML call book, RnT) and the web controls they share.
#include "platform/web.h"

#include <QString>

// The main window's web controls, one per role, kept for the whole run.
Web &WebBrowser1();  // RnT account test, upload with confirmation check, presence notices
Web &WebBrowser2();  // QRZ (and HamQTH) login
Web &WebBrowser3();  // QRZ callsign query
Web &WebBrowser5();  // RnT call look-up
// Drops every request under way and the look-ups' pending answer (tests).
void ReiniciaWeb();

// How long a look-up waits for its page before it says there is no connection.
extern int MsEsperaConsulta;
extern bool DemoraCumplida;
// The message of every request that got no page in time.
extern const char *const kSinConexion;  // "No parace haber conexión con internet!"

// Result text of a QRZ record answer; the not-found text when it holds no <call>.
QString ResultadoQRZ(const QString &texto, const QString &indicativo);

// Result of an RnT look-up answer and the values its copy buttons carry.
struct ResultadoRnT {
    QString texto;   // what the result window shows
    QString nombre;  // the name line with its line end, or empty
    QString email;   // the e-mail line with its line end, or empty
    QString grilla;  // the bare locator, or empty
};
ResultadoRnT ArmaResultadoRnT(const QString &texto, const QString &indicativo);

// Starts the QRZ look-up of `indicativo` (login, then query); returns at once.
// Without a call-book account it says so and sends nothing.
void BusquedaQRZ(const QString &indicativo);
// Starts the RnT look-up at `base` (scheme and host) for `indicativo`.
void BusquedaRnT(const QString &base, const QString &indicativo, bool desdeEdicion);
// The main window's hidden HamQTH login with the account the program carries.
void LoginHamQTH();

// Answer handlers (connected once to the web controls' ends).
void RespuestaLoginQRZ(const RespuestaWeb &r);
void RespuestaRegistroQRZ(const RespuestaWeb &r);
void RespuestaRnT(const RespuestaWeb &r);
// The end of the one-second delay before an RnT answer is read.
void Timer8_Timer();
