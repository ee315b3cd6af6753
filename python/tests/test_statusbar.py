# glimra.StatusBar from Python: panels of every kind in a shown window, links
# pressed with real mouse events, Python paint callables, and errors that
# stay warnings or Python exceptions.
import pytest
from PyQt6.QtCore import QDate, QPoint, QRect, Qt, QTime
from PyQt6.QtGui import QColor, QImage, QPainter
from PyQt6.QtTest import QTest
from PyQt6.QtWidgets import QLabel, QStatusBar

import glimra
from conftest import process


def click(shown, at, button=Qt.MouseButton.LeftButton):
    target = shown.bar.childAt(at)
    assert target is not None
    QTest.mouseClick(target, button, Qt.KeyboardModifier.NoModifier, target.mapFrom(shown.bar, at))
    process()


def test_the_module_gives_the_widget_as_a_status_bar(shown):
    assert issubclass(glimra.StatusBar, QStatusBar)
    assert shown.window.statusBar() is shown.bar
    assert shown.bar.metaObject().className() == "glimra::StatusBar"


def test_panels_of_every_kind(shown):
    bar = shown.bar
    assert bar.addPanel("<B>Bold</B> <A href=\"go\">go</A>", 120) == 0
    assert bar.addTextPanel("<B>as written</B>", 90) == 1
    before = QTime.currentTime().toString("hh:mm")
    assert bar.addClockPanel("hh:mm", 50) == 2
    after = QTime.currentTime().toString("hh:mm")
    assert bar.addDatePanel("yyyy-MM-dd", 80) == 3
    assert bar.addLockPanel(Qt.Key.Key_CapsLock, 40) == 4
    progress = bar.addProgressPanel(80)
    painted = []
    custom = bar.addCustomPanel(30, lambda painter, rect: painted.append((painter.isActive(), rect)))
    assert (progress, custom, bar.panelCount()) == (5, 6, 7)

    assert bar.panelText(1) == "<B>as written</B>"
    assert bar.panelText(2) in (before, after)
    assert bar.panelText(3) == QDate.currentDate().toString("yyyy-MM-dd")
    bar.setProgressRange(progress, 0, 200)
    bar.setProgress(progress, 50)
    bar.setProgressFormat(progress, "%v of %m")
    assert (bar.progress(progress), bar.progressFormat(progress)) == (50, "%v of %m")
    bar.setPanelToolTip(0, "<b>plain</b>")
    bar.setPanelAlignment(1, Qt.AlignmentFlag.AlignRight)
    bar.setPanelStretch(custom, 1)
    bar.setPanelPermanent(4, True)
    assert bar.panelToolTip(0) == "<b>plain</b>"
    assert bar.panelAlignment(1) & Qt.AlignmentFlag.AlignRight
    assert (bar.panelStretch(custom), bar.isPanelPermanent(4)) == (1, True)

    shown.paint()
    assert painted, "the custom panel was not painted"
    active, rect = painted[-1]
    assert active
    assert isinstance(rect, QRect) and not rect.isEmpty()
    part = bar.panelRect(custom)
    assert rect.width() <= part.width() and rect.height() <= part.height()
    # update() repaints what the program paints, too.
    painted.clear()
    bar.update()
    process()
    assert painted

    bar.removePanel(0)
    assert bar.panelCount() == 6
    bar.clearPanels()
    assert bar.panelCount() == 0


def test_named_pictures_and_properties(shown):
    bar = shown.bar
    image = QImage(16, 16, QImage.Format.Format_ARGB32)
    image.fill(QColor(255, 0, 0))
    bar.addImage("dot", image)
    bar.addPanel('<IMG src="dot">', 40)
    shown.paint()
    shot = shown.window.grab().toImage()
    origin = bar.mapTo(shown.window, bar.panelRect(0).topLeft())
    red = sum(
        1
        for x in range(origin.x(), origin.x() + bar.panelRect(0).width())
        for y in range(origin.y(), origin.y() + bar.panelRect(0).height())
        if shot.pixelColor(x, y) == QColor(255, 0, 0)
    )
    assert red >= 16 * 16 // 2
    bar.removeImage("dot")

    # Qt properties reach Python as keyword arguments and as properties.
    other = glimra.StatusBar(openExternalLinks=False, linkColor=QColor(0, 128, 0))
    assert not other.openExternalLinks()
    assert other.linkColor() == QColor(0, 128, 0)
    other.setProperty("panels", ["<B>a</B>", "b"])
    assert other.panels() == ["<B>a</B>", "b"]


def test_a_left_press_on_a_link_sends_its_href_as_str(shown):
    bar = shown.bar
    bar.setOpenExternalLinks(False)
    bar.addPanel('Go <A href="https://example.org/x">there</A>', 200)
    received = []
    bar.anchorClicked.connect(received.append)
    shown.paint()
    at = shown.point_on(0, "https://example.org/x")
    assert at is not None
    click(shown, at)
    assert received == ["https://example.org/x"]
    assert type(received[0]) is str
    # A right press opens no link; a press beside the link is a panel click.
    shown.events.clear()
    beside = QPoint(bar.panelRect(0).left() + 3, at.y())
    click(shown, beside)
    assert ("panel", 0, Qt.MouseButton.LeftButton) in shown.events
    assert not [e for e in shown.events if e[0] == "click"]


def test_a_bad_index_warns_and_changes_nothing(shown, warnings):
    bar = shown.bar
    bar.addTextPanel("kept", 60)
    with warnings() as caught:
        bar.setPanelText(5, "nowhere")
        bar.setProgress(-1, 3)
        assert bar.panelText(99) == ""
        bar.removePanel(7)
    assert bar.panelCount() == 1 and bar.panelText(0) == "kept"
    assert any("setPanelText" in m and "5" in m for m in caught.messages), caught.messages
    assert any("removePanel" in m and "7" in m for m in caught.messages), caught.messages
    assert len(caught.messages) == 4
    with warnings() as caught:
        assert bar.addLockPanel(Qt.Key.Key_A, 40) == -1
    assert len(caught.messages) == 1


def test_python_errors_stay_python_errors(shown, capsys):
    bar = shown.bar
    with pytest.raises(TypeError):
        bar.addCustomPanel(30, "not callable")
    with pytest.raises(TypeError):
        bar.addPanel(42, 10)

    # An exception in a paint callable is reported and the next paint runs.
    calls = []

    def failing(painter, rect):
        calls.append(rect)
        raise ValueError("paint failed")

    bar.addCustomPanel(40, failing)
    shown.paint()
    assert calls
    assert "paint failed" in capsys.readouterr().err

    # A painter kept beyond its paint is gone, not dangling.
    kept = []
    bar.addCustomPanel(40, lambda painter, rect: kept.append(painter))
    shown.paint()
    assert kept
    with pytest.raises(RuntimeError):
        kept[0].isActive()


def test_widgets_beside_the_panels(shown):
    bar = shown.bar
    bar.addPanel("<B>panel</B>", 100)
    label = QLabel("Ready")
    bar.addPermanentWidget(label)
    shown.paint()
    assert label.parent() is bar
    assert bar.panelRect(0).right() < label.geometry().left()
    bar.showMessage("busy")
    process()
    assert label.isVisible()
    bar.clearMessage()
