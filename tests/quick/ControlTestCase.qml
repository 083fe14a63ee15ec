import QtQuick 2.15
import QtTest 1.15

// A test case that fails on any warning printed while its tests run.
TestCase {
    id: testCase

    function expectNoWarnings() {
        const warnings = QmlWarnings.take();
        verify(warnings.length === 0, "Warnings: " + warnings.join(" | "));
    }

    function initTestCase() {
        QmlWarnings.install();
        expectNoWarnings();
    }

    function cleanup() {
        expectNoWarnings();
    }

    function cleanupTestCase() {
        expectNoWarnings();
    }

    visible: true
    when: windowShown
    width: 600
    height: 600
}
