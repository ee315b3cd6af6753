#!/usr/bin/env python3
"""example.py: a QMainWindow with a glimra.StatusBar, from Python.

The twin of the C++ example in examples/: a menu, a central label and a
status bar with a formatted panel holding a link, a clock, the lock keys, a
progress bar, a panel the program paints and a permanent label.

  example.py               shows the window until it is closed
  example.py --self-test   runs it off the screen, presses the link with real
                           mouse events and checks what arrives, that the bar
                           follows the window's font and palette, that the
                           permanent label overlaps no panel and that a bad
                           index only warns; exits with 1 when anything is wrong
"""
import os
import sys

if "--self-test" in sys.argv:
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt6.QtCore import QPoint, Qt, QtMsgType, qInstallMessageHandler
from PyQt6.QtGui import QColor, QFont, QFontInfo, QPalette
from PyQt6.QtTest import QTest
from PyQt6.QtWidgets import QApplication, QLabel, QMainWindow, QMessageBox

from glimra import StatusBar

NAME = "Glimra example"
GREETING = 'Grüße – ✓ <B>Glimra</B> <A href="about-dialog">about</A>'


class ExampleWindow(QMainWindow):
    def __init__(self, quiet):
        """Quiet: links are recorded instead of opening a dialog."""
        super().__init__()
        self.quiet = quiet
        self.clicked_links = []
        self.setWindowTitle(NAME)
        self.pointer = QLabel("Point at the link in the status bar.")
        self.pointer.setAlignment(Qt.AlignmentFlag.AlignCenter)
        # It quotes link targets, which are outside text.
        self.pointer.setTextFormat(Qt.TextFormat.PlainText)
        self.setCentralWidget(self.pointer)
        self.build_menu()
        self.build_bar()
        self.resize(640, 240)

    def build_menu(self):
        file = self.menuBar().addMenu("&File")
        step = file.addAction("&Advance the progress")
        step.setStatusTip("Moves the progress bar on by ten")
        step.triggered.connect(self.advance)
        file.addAction("&Quit", QApplication.quit)
        help_menu = self.menuBar().addMenu("&Help")
        help_menu.addAction("&About", lambda: self.link_clicked("about-dialog"))

    def build_bar(self):
        self.bar = StatusBar()
        self.setStatusBar(self.bar)
        self.bar.addPanel(GREETING, 220)
        clock = self.bar.addClockPanel("hh:mm:ss", 70)
        self.bar.setPanelToolTip(clock, "The time")
        self.bar.setPanelAlignment(clock, Qt.AlignmentFlag.AlignHCenter)
        self.bar.addLockPanel(Qt.Key.Key_NumLock, 45)
        self.bar.addLockPanel(Qt.Key.Key_CapsLock, 45)
        self.progress_panel = self.bar.addProgressPanel(120)
        self.bar.setProgress(self.progress_panel, 40)

        # A small swatch in the palette's highlight colour, drawn by the program.
        def swatch(painter, rect):
            painter.fillRect(rect.adjusted(4, 3, -4, -3), self.palette().color(QPalette.ColorRole.Highlight))

        self.bar.setPanelStretch(self.bar.addCustomPanel(30, swatch), 1)
        self.permanent = QLabel("Ready")
        self.bar.addPermanentWidget(self.permanent)

        self.bar.anchorClicked.connect(self.link_clicked)
        self.bar.anchorEntered.connect(lambda href: self.pointer.setText(f"On the link to “{href}”."))
        self.bar.anchorExited.connect(lambda href: self.pointer.setText(f"Left the link to “{href}”."))

    def link_clicked(self, href):
        self.clicked_links.append(href)
        if self.quiet or href != "about-dialog":
            return
        QMessageBox.about(self, QApplication.applicationName(), "A status bar with mini HTML panels.")

    def advance(self):
        self.bar.setProgress(self.progress_panel, (self.bar.progress(self.progress_panel) + 10) % 110)


def process():
    QApplication.processEvents()
    QApplication.processEvents()


def find_link(bar, panel, href):
    """Where the link to href lies in the panel, in the status bar's coordinates."""
    part = bar.panelRect(panel)
    for x in range(part.left(), part.right() + 1):
        at = QPoint(x, part.center().y())
        if bar.anchorAt(at) == href:
            return at
    return None


def press(bar, at):
    target = bar.childAt(at)
    if target is not None:
        QTest.mouseClick(target, Qt.MouseButton.LeftButton, Qt.KeyboardModifier.NoModifier, target.mapFrom(bar, at))


def count_colour(window, bar, area, colour):
    """How many pixels of the bar's picture inside area have exactly colour."""
    bar.repaint()
    QApplication.processEvents()
    shot = window.grab(bar.geometry()).toImage()
    r = area.intersected(shot.rect())
    return sum(
        1
        for y in range(r.top(), r.bottom() + 1)
        for x in range(r.left(), r.right() + 1)
        if shot.pixelColor(x, y).rgb() == colour.rgb()
    )


def check_look(window):
    """A font and a dark palette set on the window reach the bar."""
    bar = window.bar
    before = bar.sizeHint().height()
    window.setFont(QFont("DejaVu Sans", 12))
    process()
    if bar.sizeHint().height() <= before:
        return "the bar did not follow the window's font"
    if bar.panelRect(0).height() < QFontInfo(window.font()).pixelSize():
        return "the panels are lower than the window's font"
    dark = QPalette()
    dark.setColor(QPalette.ColorRole.Window, QColor(32, 33, 36))
    dark.setColor(QPalette.ColorRole.WindowText, QColor(232, 234, 237))
    dark.setColor(QPalette.ColorRole.Link, QColor(138, 180, 248))
    window.setPalette(dark)
    QApplication.processEvents()
    greeting = bar.panelRect(0).adjusted(1, 1, -1, -1)
    if count_colour(window, bar, greeting, dark.color(QPalette.ColorRole.Window)) < greeting.width():
        return "the bar did not take the window's background"
    if count_colour(window, bar, greeting, dark.color(QPalette.ColorRole.Link)) == 0:
        return "the link is not in the palette's link colour"
    window.setFont(QFont())
    window.setPalette(QPalette())
    QApplication.processEvents()
    return None


def check_contract(window):
    """The permanent label stands right of every panel, also while a message
    shows; a bad index warns once and raises nothing."""
    bar = window.bar

    def overlaps():
        label_left = window.permanent.geometry().left()
        return any(
            not bar.panelRect(i).isEmpty() and bar.panelRect(i).right() >= label_left for i in range(bar.panelCount())
        )

    if overlaps():
        return "a panel lies under the permanent widget"
    bar.showMessage("A message")
    QApplication.processEvents()
    if not window.permanent.isVisible():
        return "the message hid the permanent widget"
    if overlaps():
        return "a panel lies under the permanent widget during a message"
    bar.clearMessage()
    QApplication.processEvents()
    warnings = []

    def handle(kind, context, message):
        if kind == QtMsgType.QtWarningMsg and "setPanelText: no panel at index 99" in message:
            warnings.append(message)

    previous = qInstallMessageHandler(handle)
    try:
        bar.setPanelText(99, "nowhere")
    finally:
        qInstallMessageHandler(previous)
    if len(warnings) != 1:
        return "a bad index did not warn once"
    return None


def self_test(window):
    window.show()
    QApplication.processEvents()
    # A first paint gives the bar the font its hit tests measure with.
    window.bar.repaint()
    QApplication.processEvents()
    if window.bar.panelText(0) != GREETING:
        return "the UTF-8 text did not come back intact"
    link = find_link(window.bar, 0, "about-dialog")
    if link is None:
        return "the link is nowhere in its panel"
    press(window.bar, link)
    if window.clicked_links != ["about-dialog"]:
        return "the press on the link did not arrive as anchorClicked"
    return check_look(window) or check_contract(window)


def main():
    selftest = "--self-test" in sys.argv
    app = QApplication(sys.argv)
    QApplication.setApplicationName(NAME)
    window = ExampleWindow(quiet=selftest)
    if not selftest:
        window.show()
        return app.exec()
    failed = self_test(window)
    if failed:
        print(f"example.py: {failed}", file=sys.stderr)
        return 1
    print("example.py: self-test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
