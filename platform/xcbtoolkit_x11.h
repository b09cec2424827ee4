#pragma once

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// What the X11 services share: the toolkit's own connection to the X server, and replies that free themselves.
namespace platform::xcb {

template <typename T>
struct FreeReply {
    void operator()(T* reply) const { std::free(reply); }
};

/// A reply from the X server, freed when it goes.
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

/// Returns the toolkit's connection to the X server, or null when the run uses another window system.
inline xcb_connection_t* toolkitConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<xcb_connection_t*>(native->nativeResourceForIntegration("connection")) : nullptr;
}

} // namespace platform::xcb
