// The windows of property pages shown in the browser's sheets (the search
// condition sheet and the file property sheet). A page class registers a
// maker of its window and, when its window shows values that change, a
// refresher; a page whose class (or a base) has no maker shows an empty page.
// A page window writes what the user changes into its page at once: the
// sheets keep no values of their own.
#pragma once

class CPropertyPage;
struct CRuntimeClass;
class QWidget;

// Null when the window cannot be made: the page is left out.
using RoShellPageWindowMaker = QWidget* (*)(CPropertyPage* page, QWidget* parent);
using RoShellPageWindowRefresher = void (*)(CPropertyPage* page, QWidget* window);

void roShellRegisterPageWindow(CRuntimeClass* pClass, RoShellPageWindowMaker maker,
                               RoShellPageWindowRefresher refresher = nullptr);
// The page's window made by the maker of its class or nearest base.
QWidget* roShellCreatePageWindow(CPropertyPage* page, QWidget* parent);
// Shows the page's values again in its window.
void roShellRefreshPageWindow(CPropertyPage* page, QWidget* window);
