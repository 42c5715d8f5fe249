/*
 * Reads the X server's clock on an X connection of the program's own. It creates an input-only
 * window there, changes one of its properties, and waits for the property-change event, whose time
 * field carries the server's clock. LibXcb resolves the libxcb functions once, from the library
 * already in the process. HoraDelServidorX uses them only when Qt runs on xcb and every function
 * was found.
 */
#include "platform/hora_x.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <cstdlib>
#include <dlfcn.h>
#include <poll.h>
#include <type_traits>
#include <xcb/xcb.h>

namespace {

// libxcb as Qt's xcb platform loaded it: looked up at run time, so that the
// program needs no X library where it runs without X11.
struct Xcb {
    decltype(&xcb_connect) connect = nullptr;
    decltype(&xcb_connection_has_error) tieneError = nullptr;
    decltype(&xcb_disconnect) desconecta = nullptr;
    decltype(&xcb_get_setup) setup = nullptr;
    decltype(&xcb_setup_roots_iterator) raices = nullptr;
    decltype(&xcb_generate_id) nuevoId = nullptr;
    decltype(&xcb_create_window) creaVentana = nullptr;
    decltype(&xcb_change_property) cambiaPropiedad = nullptr;
    decltype(&xcb_flush) envia = nullptr;
    decltype(&xcb_poll_for_event) evento = nullptr;
    decltype(&xcb_get_file_descriptor) descriptor = nullptr;
    // True only when every function below was found.
    bool completa = false;
};

const Xcb &LibXcb()
{
    static const Xcb x = [] {
        Xcb r;
        // RTLD_NOLOAD only finds a libxcb already loaded and never loads one. Without X11 the
        // handle is null and every pointer stays null.
        void *h = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!h)
            return r;
        const auto busca = [h](auto &f, const char *nombre) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(h, nombre));
            return f != nullptr;
        };
        // The && stops at the first missing symbol and leaves completa false.
        r.completa = busca(r.connect, "xcb_connect") && busca(r.tieneError, "xcb_connection_has_error")
                     && busca(r.desconecta, "xcb_disconnect") && busca(r.setup, "xcb_get_setup")
                     && busca(r.raices, "xcb_setup_roots_iterator") && busca(r.nuevoId, "xcb_generate_id")
                     && busca(r.creaVentana, "xcb_create_window")
                     && busca(r.cambiaPropiedad, "xcb_change_property") && busca(r.envia, "xcb_flush")
                     && busca(r.evento, "xcb_poll_for_event")
                     && busca(r.descriptor, "xcb_get_file_descriptor");
        return r;
    }();
    return x;
}

} // namespace

bool VentanasEnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

std::optional<quint32> HoraDelServidorX(int msMax)
{
    const Xcb &x = LibXcb();
    if (!VentanasEnX11() || !x.completa)
        return std::nullopt;
    // DISPLAY, as Qt found its server.
    xcb_connection_t *c = x.connect(nullptr, nullptr);
    std::optional<quint32> hora;
    // xcb_connect returns a connection even when it fails and marks the failure in it. That is why
    // its error flag is checked here, and why the disconnect below runs in both cases.
    if (!x.tieneError(c)) {
        const xcb_screen_t *pantalla = x.raices(x.setup(c)).data;
        const xcb_window_t ventana = x.nuevoId(c);
        // The window asks only for property-change events, so the notice this code waits for is
        // the only kind it is sent.
        const uint32_t mascara = XCB_EVENT_MASK_PROPERTY_CHANGE;
        x.creaVentana(c, XCB_COPY_FROM_PARENT, ventana, pantalla->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mascara);
        // Nothing appended: the property's notice comes all the same.
        x.cambiaPropiedad(c, XCB_PROP_MODE_APPEND, ventana, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        x.envia(c);
        const QDeadlineTimer plazo(msMax);
        while (!hora && !x.tieneError(c)) {
            while (xcb_generic_event_t *e = x.evento(c)) {
                // The top bit of response_type marks an event sent by a client and is masked off.
                // Any other event is freed and ignored.
                if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                    hora = reinterpret_cast<xcb_property_notify_event_t *>(e)->time;
                std::free(e);
            }
            if (hora || plazo.hasExpired())
                break;
            // Sleeps on the connection's socket until data arrives or the remaining time runs out,
            // then drains events again. A negative msMax makes the timer never expire.
            pollfd p{x.descriptor(c), POLLIN, 0};
            ::poll(&p, 1, int(plazo.remainingTime()));
        }
    }
    // The window goes with the connection.
    x.desconecta(c);
    // Empty when the connection failed or no notice came before the deadline.
    return hora;
}
