// A window to drive in the X server tests: titled "Probe", it shows what is typed into its field and that its
// button was pressed in its title.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Probe");
    window.setFixedSize(220, 90);
    window.setStyleSheet("background: white");
    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 10, 200, 30);
    auto* button = new QPushButton("Press", &window);
    button->setGeometry(10, 50, 200, 30);
    QObject::connect(field, &QLineEdit::textChanged,
                     [&](const QString& text) { window.setWindowTitle("Probe: " + text); });
    QObject::connect(button, &QPushButton::clicked, [&] { window.setWindowTitle("Probe: pressed"); });
    window.show();
    field->setFocus();
    return app.exec();
}
