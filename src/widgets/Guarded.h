#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Qt's widget libraries are built without exception support: an exception
// that unwinds through their frames skips their clean-up, leaks and can
// leave a widget half-updated. So every handler that Qt calls runs inside
// this guard, which catches what the program's own code throws and hands
// it, with the object whose event was being handled, to the program-wide
// handler.
using EscapedExceptionHandler =
    std::function<void(QObject* sender, const std::exception* exception)>;

void SetEscapedExceptionHandler(EscapedExceptionHandler handler);

// Hands the exception being caught to the program-wide handler; without one
// installed (before the main window exists) it is thrown on. Call it only
// from inside a catch block.
void HandleEscapedException(QObject* sender, const std::exception* exception);

// Runs a handler, passing anything it throws to the program-wide handler.
template <typename Handler> void RunGuarded(QObject* sender, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& exception) {
        HandleEscapedException(sender, &exception);
    } catch (...) {
        HandleEscapedException(sender, nullptr);
    }
}

// Calls the handler with the signal's arguments when it takes them, else
// with none. A function template of its own, so that the call not taken is
// never compiled.
template <typename Handler, typename... Arguments>
void CallWithArgumentsOrNone(Handler& handler, Arguments&&... arguments) {
    if constexpr (std::is_invocable_v<Handler&, Arguments...>) {
        handler(std::forward<Arguments>(arguments)...);
    } else {
        handler();
    }
}

// A slot for connect() that runs the handler guarded. The handler may take
// the signal's arguments or none.
template <typename Handler> auto Guarded(QObject* sender, Handler handler) {
    return [sender, handler = std::move(handler)](auto&&... arguments) mutable {
        RunGuarded(sender, [&] {
            CallWithArgumentsOrNone(handler, std::forward<decltype(arguments)>(arguments)...);
        });
    };
}

// connect() for a handler of the program: a member function of the
// receiver or any callable, taking the signal's arguments or none, run
// guarded with the signal's sender as the object being handled.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver,
                                       Handler handler) {
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        // Callable exactly with the arguments the member function takes.
        auto callMember = [receiver, handler](auto&&... arguments)
            -> decltype(std::invoke(handler, receiver,
                                    std::forward<decltype(arguments)>(arguments)...)) {
            return std::invoke(handler, receiver, std::forward<decltype(arguments)>(arguments)...);
        };
        return QObject::connect(sender, signal, receiver, Guarded(sender, std::move(callMember)));
    } else {
        return QObject::connect(sender, signal, receiver, Guarded(sender, std::move(handler)));
    }
}
