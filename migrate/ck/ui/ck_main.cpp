// ck, the menu and toolbar porter.
#include "migrate/ck/ui/carrack_app.h"

int main(int argc, char** argv) {
    return Halyard::CarrackApp().run(argc, argv);
}
