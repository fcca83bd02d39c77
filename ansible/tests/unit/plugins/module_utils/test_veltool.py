# -*- coding: utf-8 -*-
# The pure parts of running veltool: module arguments to argument lists, JSON lines to results, and
# version comparison.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import json
import unittest

from ansible_collections.veltrane.printers.plugins.module_utils.veltool import (
    MINIMUM_VERSION, Run, VeltoolError, apply_command, diff_command, ended_early, failed_printers, parse_json_lines,
    parse_version, print_command, printer_diff, send_failure, send_results, set_arguments, status_command,
    version_at_least)


def lines(*objects):
    return ''.join(json.dumps(o) + '\n' for o in objects)


class CommandTest(unittest.TestCase):

    def test_module_arguments_map_to_argument_lists(self):
        cases = [
            ('apply with defaults', apply_command, {'ports': ['COM1']},
             ['v', 'apply', '--main', '--port', 'COM1', '--if-changed', '--json']),
            ('apply, everything', apply_command,
             {'ports': ['COM1', 'tcp://192.0.2.7:9100'], 'part': 'head', 'head': 2, 'restart': True,
              'type': 'Veltrane VT-4 Desktop', 'settings_file': '/etc/line 3.CFG', 'settings': {'Heat': 12},
              'jobs': 4},
             ['v', 'apply', '--head', '2', '--restart', '--type', 'Veltrane VT-4 Desktop', '--settings',
              '/etc/line 3.CFG', '--set', 'Heat=12', '--port', 'COM1', '--port', 'tcp://192.0.2.7:9100',
              '--if-changed', '--jobs', '4', '--json']),
            ('diff sends no restart and takes no jobs', diff_command,
             {'ports': ['LPT1'], 'part': 'advanced', 'restart': True, 'jobs': 3, 'settings': {'Speed': '4'}},
             ['v', 'diff', '--advanced', '--set', 'Speed=4', '--port', 'LPT1', '--json']),
        ]
        for name, build, params, expected in cases:
            with self.subTest(name):
                self.assertEqual(build('v', params), expected)

    def test_print_and_status(self):
        self.assertEqual(print_command('v', 'calibrate', ['COM1', 'COM2'], 2),
                         ['v', 'print', 'calibrate', '--port', 'COM1', '--port', 'COM2', '--jobs', '2', '--json'])
        self.assertEqual(status_command('v'), ['v', 'status', '--json'])
        self.assertEqual(status_command('v', ['NET1']), ['v', 'status', '--port', 'NET1', '--json'])

    def test_values_arrive_as_one_argument_each_as_written(self):
        settings = {'Name': 'Line 3 = "left" \'A\'', 'Path': '$HOME/~x `id`; rm -rf /', 'Flag': True,
                    'Off': False, 'Heat': 12, 'Offset': 1.5}
        self.assertEqual(set_arguments(settings), [
            '--set', 'Name=Line 3 = "left" \'A\'', '--set', 'Path=$HOME/~x `id`; rm -rf /', '--set', 'Flag=1',
            '--set', 'Off=0', '--set', 'Heat=12', '--set', 'Offset=1.5'])

    def test_arguments_veltool_would_misread_are_refused(self):
        cases = [
            ('key with =', lambda: set_arguments({'A=B': '1'}), '"A=B" holds "="'),
            ('empty key', lambda: set_arguments({' ': '1'}), 'needs a key'),
            ('no value', lambda: set_arguments({'Heat': None}), '"Heat" has no value'),
            ('line break', lambda: set_arguments({'Name': 'a\nHeat=30'}), 'line break'),
            ('a list', lambda: set_arguments({'Heat': [1]}), 'not list'),
            ('no ports', lambda: apply_command('v', {'ports': []}), 'no printer'),
            ('head without number', lambda: apply_command('v', {'ports': ['COM1'], 'part': 'head'}), 'needs head'),
            ('number without head', lambda: apply_command('v', {'ports': ['COM1'], 'head': 2}), 'goes with part=head'),
            ('jobs 0', lambda: apply_command('v', {'ports': ['COM1'], 'jobs': 0}), 'from 1 up'),
            ('unknown print', lambda: print_command('v', 'photo', ['COM1']), 'not "photo"'),
        ]
        for name, build, message in cases:
            with self.subTest(name):
                with self.assertRaises(VeltoolError) as raised:
                    build()
                self.assertIn(message, str(raised.exception))


class VersionTest(unittest.TestCase):

    def test_parse(self):
        cases = [('veltool 2.20\n', (2, 20)), ('veltool 2.20.1', (2, 20, 1)), ('veltool 3\n', (3,)),
                 ('Usage: veltool [COMMAND [options]]', None), ('', None), ('veltrane 2.20', None)]
        for text, expected in cases:
            with self.subTest(text):
                self.assertEqual(parse_version(text), expected)

    def test_minimum(self):
        minimum = parse_version('veltool ' + MINIMUM_VERSION)
        self.assertEqual(minimum, (2, 20))
        cases = [((2, 20), True), ((2, 20, 0), True), ((2, 21), True), ((3, 0), True), ((2, 100), True),
                 ((2, 19), False), ((2, 3), False), ((2, 2, 9), False), ((1, 99), False)]
        for found, expected in cases:
            with self.subTest(found):
                self.assertEqual(version_at_least(found, minimum), expected)


class JsonLinesTest(unittest.TestCase):

    def test_lines_become_objects(self):
        self.assertEqual(parse_json_lines('{"a": 1}\n\n{"b": "x y"}\n'), [{'a': 1}, {'b': 'x y'}])

    def test_a_line_that_is_no_object_is_an_error(self):
        for text in ('{"a": 1}\nveltool: something\n', '[1, 2]\n', '{"a": 1'):
            with self.subTest(text):
                with self.assertRaises(VeltoolError):
                    parse_json_lines(text)

    def test_run_splits_ports_errors_and_summary_and_ignores_unknown_keys(self):
        run = Run(3, lines(
            {'port': 'B', 'outcome': 'failed', 'reason': 'refused', 'bytes': 0, 'future': [1]},
            {'key': 'Heat', 'message': 7},
            {'port': 'A', 'outcome': 'sent', 'bytes': 85},
            {'status': 3, 'message': '1 printer failed', 'sent': 1, 'failed': 1}), '')
        self.assertEqual(run.status, 3)
        self.assertEqual(run.errors, [])
        self.assertEqual([item['outcome'] for item in run.by_port(['A', 'B'])], ['sent', 'failed'])
        self.assertEqual(run.others, [{'key': 'Heat', 'message': 7}])
        self.assertEqual(run.messages(), ['1 printer failed'])
        results = send_results(run, ['A', 'B', 'C'])
        self.assertEqual(results[1], {'port': 'B', 'outcome': 'failed', 'reason': 'refused', 'bytes': 0})
        self.assertEqual(results[2]['outcome'], 'failed')
        self.assertIn('reported nothing', results[2]['reason'])
        self.assertEqual(send_failure(run, results).split(': ', 1)[0], '2 of 3 printers failed')

    def test_refusal_messages(self):
        cases = [
            ('error then summary', lines({'error': 'Heat 40 is over 30\nNothing was sent.', 'status': 2},
                                         {'status': 2, 'message': 'Heat 40 is over 30\nNothing was sent.'}), '',
             ['Heat 40 is over 30', 'Nothing was sent.']),
            ('error as the last line', lines({'error': 'unknown port "X"', 'status': 1}), '',
             ['unknown port "X"']),
            ('nothing on standard output', '', 'veltool: no such file\nveltool: second line\n',
             ['no such file', 'second line']),
        ]
        for name, stdout, stderr, expected in cases:
            with self.subTest(name):
                run = Run(2, stdout, stderr)
                self.assertEqual(run.messages(), expected)

    def test_a_run_without_printers_is_a_refusal_only_when_veltool_says_so(self):
        cases = [
            (2, lines({'error': 'Heat Setting=999: above the maximum', 'status': 2}),
             'veltool refused the settings; nothing was sent: Heat Setting=999: above the maximum'),
            (1, lines({'error': '--jobs takes a number', 'status': 1}),
             'veltool refused the settings; nothing was sent: --jobs takes a number'),
            (-11, '', 'veltool ended with status -11 before it reported any printer: no message'),
        ]
        for rc, stdout, expected in cases:
            with self.subTest(rc):
                self.assertEqual(ended_early(Run(rc, stdout, ''))[0], expected)

    def test_status_is_the_summary_s_unless_the_exit_status_says_worse(self):
        cases = [(0, {'status': 4, 'message': ''}, 4), (4, {'status': 4, 'message': ''}, 4),
                 (139, {'port': 'A'}, 139), (3, {'status': 0, 'message': ''}, 3)]
        for rc, last, expected in cases:
            with self.subTest(rc=rc, last=last):
                self.assertEqual(Run(rc, lines(last), '').status, expected)


class ResultTest(unittest.TestCase):

    def test_failed_printers_are_named_with_their_reasons(self):
        results = [{'port': 'COM1', 'printer': '/dev/serial/by-id/usb-x', 'outcome': 'failed', 'reason': 'gone'},
                   {'port': 'tcp://h:9100', 'printer': 'tcp://h:9100', 'outcome': 'failed', 'reason': 'refused'},
                   {'port': 'LPT1', 'outcome': 'sent'}]
        self.assertEqual(failed_printers(results),
                         ['COM1 (/dev/serial/by-id/usb-x): gone', 'tcp://h:9100: refused'])

    def test_diff_is_settings_lines(self):
        diff = printer_diff({'port': 'COM1', 'kind': 'main', 'since': '2026-03-02T08:15:00Z',
                             'before': {'Heat': '10', 'Speed': '4'}, 'after': {'Heat': '12', 'Speed': '4'}})
        self.assertEqual((diff['before'], diff['after']), ('Heat=10\nSpeed=4\n', 'Heat=12\nSpeed=4\n'))
        self.assertIn('2026-03-02T08:15:00Z', diff['before_header'])
        never = printer_diff({'port': 'COM1', 'never': True, 'before': {}, 'after': {'Heat': '12'}})
        self.assertEqual(never['before'], '')
        self.assertIn('never', never['before_header'])


if __name__ == '__main__':
    unittest.main()
