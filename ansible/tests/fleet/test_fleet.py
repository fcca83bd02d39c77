# -*- coding: utf-8 -*-
# The collection at work: ansible-playbook sets up three workstations on this machine, each with its
# own veltool folder and printers, again and again, and every printer is asked what it got.
#   FLEET_VELTOOL=build/veltool FLEET_COLLECTIONS=<folder holding ansible_collections/> \
#     /usr/bin/python3 test_fleet.py
# The steps build on each other and run in the order of their names.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import hashlib
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fleet import Fleet  # noqa: E402  pylint: disable=wrong-import-position

PLAYBOOK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'site.yml')


def changed_lines(diff):
    """The settings keys whose lines differ between a diff's before and after."""
    before = set(diff['before'].splitlines())
    after = set(diff['after'].splitlines())
    return {line.split('=', 1)[0] for line in before ^ after}


class FleetTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix='veltrane-fleet-')
        cls.fleet = Fleet(cls.root, os.path.abspath(os.environ['FLEET_VELTOOL']),
                          os.path.abspath(os.environ['FLEET_COLLECTIONS']), hosts=3, network=2, serial=1)
        first = cls.fleet.hosts[0]
        # The line's settings file: a printer type's settings as the program writes them.
        shown = first.run('show')
        assert shown.returncode == 0, shown.stderr
        cls.settings_file = os.path.join(cls.root, 'line 3.CFG')
        with open(cls.settings_file, 'wb') as out:
            out.write(shown.stdout)
        cls.values = cls.settings()

    @classmethod
    def tearDownClass(cls):
        cls.fleet.close()
        shutil.rmtree(cls.root, ignore_errors=True)

    @classmethod
    def settings(cls):
        shown = cls.fleet.hosts[0].run('show', '--json', '--settings', cls.settings_file)
        assert shown.returncode == 0, shown.stderr
        return json.loads(shown.stdout.splitlines()[0])['settings']

    def play(self, settings=None, options=(), job='settings', **variables):
        variables.update(job=job, settings_file=self.settings_file, line_settings=settings or {})
        return self.fleet.play(PLAYBOOK, variables, options)

    def preview(self, *arguments):
        done = self.fleet.hosts[0].run('preview', '--raw', *arguments)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(done.stdout)
        return done.stdout

    def settings_preview(self, settings):
        sets = []
        for key, value in settings.items():
            sets += ['--set', '%s=%s' % (key, value)]
        return self.preview('--settings', self.settings_file, *sets)

    def assert_sent(self, host, expected, ports=None):
        """Every printer of the host (or of ports) got exactly the bytes expected, once; the others
        nothing."""
        ports = host.ports if ports is None else ports
        for port, taken in host.take().items():
            wanted = expected if port in ports else b''
            with self.subTest(host=host.name, port=port):
                if isinstance(taken, list):
                    self.assertEqual(taken, [wanted] if wanted else [])
                else:
                    self.assertEqual(taken, wanted)

    def assert_nothing_sent(self):
        for host in self.fleet.hosts:
            self.assert_sent(host, b'')

    def outcome(self, outcomes, host, task='settings'):
        self.assertIn(host.name, outcomes, 'no outcome kept for %s' % host.name)
        return outcomes[host.name][task]

    def test_1_first_run_sends_every_printer_the_previewed_bytes(self):
        rc, output, outcomes = self.play()
        self.assertEqual(rc, 0, output)
        expected = self.preview('--settings', self.settings_file)
        type(self).sent = expected
        for host in self.fleet.hosts:
            result = self.outcome(outcomes, host)
            self.assertTrue(result['changed'])
            self.assertEqual(result['changed_ports'], host.ports)
            self.assertEqual([(r['port'], r['outcome'], r['bytes']) for r in result['results']],
                             [(port, 'sent', len(expected)) for port in host.ports])
            self.assert_sent(host, expected)
            # The history that the next run is decided by holds these very bytes.
            printers = outcomes[host.name]['info']['ansible_facts']['veltrane_printers']['printers']
            self.assertEqual(sorted((p['port'], p['kinds']['main']['sha256']) for p in printers),
                             sorted((port, hashlib.sha256(expected).hexdigest()) for port in host.ports))

    def test_2_second_run_changes_nothing(self):
        rc, output, outcomes = self.play()
        self.assertEqual(rc, 0, output)
        for host in self.fleet.hosts:
            result = self.outcome(outcomes, host)
            self.assertFalse(result['changed'])
            self.assertEqual(result['changed_ports'], [])
            self.assertEqual([(r['port'], r['outcome']) for r in result['results']],
                             [(port, 'unchanged') for port in host.ports])
        self.assert_nothing_sent()

    def test_3_check_mode_sends_nothing_and_tells_what_would_change(self):
        key, value = self.other_value(0)
        rc, output, outcomes = self.play({key: value}, ['--check'])
        self.assertEqual(rc, 0, output)
        for host in self.fleet.hosts:
            result = self.outcome(outcomes, host)
            self.assertTrue(result['changed'])
            self.assertEqual(result['changed_ports'], host.ports)
            self.assertEqual([(r['port'], r['outcome'], [c['key'] for c in r['changes']])
                              for r in result['results']],
                             [(port, 'would send', [key]) for port in host.ports])
            printers = outcomes[host.name]['info']['ansible_facts']['veltrane_printers']['printers']
            self.assertEqual({p['kinds']['main']['sha256'] for p in printers},
                             {hashlib.sha256(self.sent).hexdigest()})
        self.assert_nothing_sent()

    def test_4_diff_lists_exactly_the_keys_that_changed(self):
        changes = dict([self.other_value(0), self.other_value(1)])
        rc, output, outcomes = self.play(changes, ['--diff'])
        self.assertEqual(rc, 0, output)
        expected = self.settings_preview(changes)
        self.assertNotEqual(expected, self.sent)
        for host in self.fleet.hosts:
            result = self.outcome(outcomes, host)
            self.assertTrue(result['changed'])
            self.assertEqual([sorted(c['key'] for c in r['changes']) for r in result['results']],
                             [sorted(changes)] * len(host.ports))
            self.assertEqual([changed_lines(diff) for diff in result['diff']], [set(changes)] * len(host.ports))
            self.assert_sent(host, expected)
        for key, value in changes.items():
            self.assertIn('-%s=%s\n' % (key, self.values[key]), output)
            self.assertIn('+%s=%s\n' % (key, value), output)

    def test_5_refused_value_fails_with_the_program_s_message(self):
        key, value = self.refused_value()
        refusal = self.fleet.hosts[0].run('preview', '--json', '--settings', self.settings_file,
                                          '--set', '%s=%s' % (key, value))
        self.assertEqual(refusal.returncode, 2, refusal.stdout)
        errors = [o['error'] for o in map(json.loads, refusal.stdout.splitlines()) if 'error' in o]
        self.assertEqual(len(errors), 1, refusal.stdout)
        said = errors[0].splitlines()
        rc, output, outcomes = self.play({key: value})
        self.assertEqual(rc, 2, output)
        for host in self.fleet.hosts:
            result = self.outcome(outcomes, host)
            self.assertTrue(result['failed'])
            self.assertFalse(result['changed'])
            self.assertEqual(result['messages'][:len(said)], said)
            self.assertIn(said[0], result['msg'])
        self.assert_nothing_sent()

    def test_6_print_sends_the_test_label_and_check_mode_only_says_so(self):
        rc, output, outcomes = self.play(job='print', what='label', options=['--check'])
        self.assertEqual(rc, 0, output)
        for host in self.fleet.hosts:
            self.assertTrue(self.outcome(outcomes, host, 'print')['changed'])
        self.assert_nothing_sent()

        rc, output, outcomes = self.play(job='print', what='label')
        self.assertEqual(rc, 0, output)
        label = self.preview('--label')
        for host in self.fleet.hosts:
            result = self.outcome(outcomes, host, 'print')
            self.assertTrue(result['changed'])
            self.assertEqual([(r['port'], r['outcome']) for r in result['results']],
                             [(port, 'sent') for port in host.ports])
            for port, taken in host.take().items():
                with self.subTest(host=host.name, port=port):
                    self.assertEqual(b''.join(taken) if isinstance(taken, list) else taken, label)

    def test_7_a_gone_printer_fails_its_host_and_the_others_are_set(self):
        gone_host = self.fleet.hosts[1]
        gone = gone_host.printers[0]
        gone.unplug()
        changes = dict([self.other_value(0, 2)])
        expected = self.settings_preview(changes)
        rc, output, outcomes = self.play(changes)
        self.assertEqual(rc, 2, output)
        for host in self.fleet.hosts:
            result = self.outcome(outcomes, host)
            self.assertTrue(result['changed'])
            if host is not gone_host:
                self.assertFalse(result['failed'])
                self.assertEqual(result['changed_ports'], host.ports)
                self.assert_sent(host, expected)
                continue
            self.assertTrue(result['failed'])
            others = [port for port in host.ports if port != gone.address]
            self.assertEqual(result['changed_ports'], others)
            failed = [r for r in result['results'] if r['outcome'] == 'failed']
            self.assertEqual([r['port'] for r in failed], [gone.address])
            self.assertTrue(failed[0]['reason'])
            self.assertIn('1 of %d printers failed: %s' % (len(host.ports), gone.address), result['msg'])
            self.assertIn(failed[0]['reason'], result['msg'])
            self.assert_sent(host, expected, others)

    # Values of the settings file's printer type that the main string carries.
    CHANGES = [('Heat Setting', ('120', '130', '140')), ('Print Speed', ('100', '90'))]

    def other_value(self, index, choice=0):
        key, values = self.CHANGES[index]
        candidates = [v for v in values if v != self.values[key]]
        return key, candidates[choice]

    def refused_value(self):
        return 'Heat Setting', '999'


if __name__ == '__main__':
    unittest.main(verbosity=2)
