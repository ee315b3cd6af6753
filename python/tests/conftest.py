# One QApplication for every test, headless, with the fonts the C++ tests
# pin; and a window holding a glimra.StatusBar that records its signals.
import os

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import pytest
from PyQt6.QtCore import QtMsgType, qInstallMessageHandler
from PyQt6.QtGui import QFont
from PyQt6.QtWidgets import QApplication, QMainWindow, QWidget

import glimra


@pytest.fixture(scope="session")
def app():
    application = QApplication.instance() or QApplication([])
    QApplication.setFont(QFont("DejaVu Sans", 9))
    yield application


def process():
    QApplication.processEvents()
    QApplication.processEvents()


class Window:
    def __init__(self):
        self.window = QMainWindow()
        self.bar = glimra.StatusBar()
        self.window.setStatusBar(self.bar)
        self.window.setCentralWidget(QWidget())
        self.window.resize(600, 200)
        self.events = []
        self.bar.anchorClicked.connect(lambda href: self.events.append(("click", href)))
        self.bar.anchorEntered.connect(lambda href: self.events.append(("enter", href)))
        self.bar.anchorExited.connect(lambda href: self.events.append(("exit", href)))
        self.bar.panelClicked.connect(lambda i, b: self.events.append(("panel", i, b)))
        self.window.show()
        process()

    def paint(self):
        self.bar.repaint()
        process()

    def point_on(self, index, href):
        """The first point of the panel, along its middle line, on the link href."""
        part = self.bar.panelRect(index)
        for x in range(part.left(), part.right()):
            p = part.center()
            p.setX(x)
            if self.bar.anchorAt(p) == href:
                return p
        return None


@pytest.fixture
def shown(app):
    w = Window()
    yield w
    w.window.close()
    w.window.deleteLater()
    process()


class Warnings:
    """qWarning messages, caught through Qt's message handler while it lives."""

    def __init__(self):
        self.messages = []

    def __enter__(self):
        def handle(kind, context, message):
            if kind == QtMsgType.QtWarningMsg:
                self.messages.append(message)

        self._handler = handle
        self._previous = qInstallMessageHandler(handle)
        return self

    def __exit__(self, *exc):
        qInstallMessageHandler(self._previous)
        return False


@pytest.fixture
def warnings():
    return Warnings
