/* Keeps, on a private X server with no window manager, the one property Wine waits
 * for from a manager: WM_STATE, Normal once a top-level window is mapped and
 * Withdrawn once it is unmapped. Without it Wine waits 2 s at every hide of a window
 * it handed to a manager (the main window, each dialog), for an answer nobody gives.
 * It does nothing else a manager does: it never moves, frames or focuses a window.
 * Built for the host and started by scripts/common.sh on each of the test run's X
 * servers; it prints "ready" once it watches, and ends with its X server. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>

/* A window may be gone before its property is set: that is no error here. */
static int IgnoreErrors(Display *display, XErrorEvent *error) {
    (void)display;
    (void)error;
    return 0;
}

int main(void) {
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "window_states: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        Window window;
        long state;
        if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
            window = event.xmap.window;
            state = NormalState;
        } else if (event.type == UnmapNotify && event.xunmap.event == root) {
            window = event.xunmap.window;
            state = WithdrawnState;
        } else {
            continue;
        }
        const long value[2] = {state, None};
        XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace, (const unsigned char *)value, 2);
        XFlush(display);
    }
}
