// The start-up case's limit: the least a Qt Widgets program does to show a window. Without an
// argument an empty window of the login window's size and title; with "controls" the login
// window's two labels, two boxes and two buttons with their texts as well.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("用户登陆"));
    window.setFixedSize(239, 79);
    if (argc > 1 && qstrcmp(argv[1], "controls") == 0) {
        (new QLabel(QStringLiteral("用户名:"), &window))->move(16, 12);
        (new QLabel(QStringLiteral("密码:"), &window))->move(16, 36);
        (new QLineEdit(QStringLiteral("admin"), &window))->setGeometry(64, 8, 153, 20);
        auto* password = new QLineEdit(&window);
        password->setEchoMode(QLineEdit::Password);
        password->setGeometry(64, 32, 153, 20);
        (new QPushButton(QStringLiteral("登录"), &window))->setGeometry(72, 56, 49, 20);
        (new QPushButton(QStringLiteral("取消"), &window))->setGeometry(144, 56, 49, 20);
    }
    window.show();
    return app.exec();
}
