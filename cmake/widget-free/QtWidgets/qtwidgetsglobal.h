// Searched before Qt's own headers in the modules below the UI: every
// QtWidgets/... header includes this file first, so reaching for a widget there
// fails here. Widgets belong in VeskKitUI and the Glimra application.
#error "Qt Widgets is not available in this module"
