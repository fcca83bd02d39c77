# -*- coding: utf-8 -*-
# Runs veltool for the modules: builds its argument lists, reads its JSON lines and checks that the
# program is new enough. veltool is the collection's only way into the program.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import json
import re

# The first veltool that reports its version also keeps the history that diff and apply
# --if-changed read; an older one would send every time and could not tell what changed.
MINIMUM_VERSION = '2.20'

PARTS = ('main', 'advanced', 'head')
PRINTS = ('label', 'info', 'calibrate')

# Exit statuses of veltool.
DONE = 0
USAGE = 1
REFUSED = 2
PORT_FAILED = 3
DIFFERS = 4

# A veltool without --version would take the option for no command and start its windows; an
# unknown platform makes such a program end at once instead of waiting on a desktop. The command
# line itself never loads a platform, so a new veltool is not affected.
VERSION_PROBE_ENVIRONMENT = {'QT_QPA_PLATFORM': 'veltrane-no-windows'}

_CONTROL_CHARACTERS = re.compile(r'[\x00-\x1f\x7f]')


class VeltoolError(Exception):
    """What went wrong in talking to veltool, worded for the playbook's reader."""


def parse_version(text):
    """The version in `veltool --version`'s output as a tuple of numbers, or None."""
    match = re.search(r'^veltool\s+(\d+(?:\.\d+)*)\b', text or '', re.MULTILINE)
    if not match:
        return None
    return tuple(int(part) for part in match.group(1).split('.'))


def version_text(version):
    return '.'.join(str(part) for part in version)


def version_at_least(found, minimum):
    """True when the version tuple found is minimum or later (2.20 is later than 2.3)."""
    width = max(len(found), len(minimum))
    return tuple(found) + (0,) * (width - len(found)) >= tuple(minimum) + (0,) * (width - len(minimum))


def setting_value(value):
    """A settings value as the settings files write it: flags as 1 or 0, numbers as written."""
    if isinstance(value, bool):
        return '1' if value else '0'
    if isinstance(value, (int, float)):
        return str(value)
    if isinstance(value, str):
        return value
    raise VeltoolError('a setting takes a text, a number or a flag, not %s' % type(value).__name__)


def set_arguments(settings):
    """One --set KEY=VALUE argument pair per entry of the settings dict, in its order."""
    arguments = []
    for key, value in (settings or {}).items():
        key = str(key)
        if not key.strip():
            raise VeltoolError('a setting needs a key')
        if '=' in key:
            raise VeltoolError('the setting key "%s" holds "=", which no setting key does' % key)
        if value is None:
            raise VeltoolError('the setting "%s" has no value' % key)
        text = setting_value(value)
        # A line break would end the value in the state file that veltool writes it to.
        for what in (key, text):
            if _CONTROL_CHARACTERS.search(what):
                raise VeltoolError('the setting "%s" holds a line break or another control character' % key)
        arguments += ['--set', '%s=%s' % (key, text)]
    return arguments


def settings_arguments(params):
    """--type, --settings and --set for the module's type, settings_file and settings."""
    arguments = []
    if params.get('type'):
        arguments += ['--type', params['type']]
    if params.get('settings_file'):
        arguments += ['--settings', params['settings_file']]
    return arguments + set_arguments(params.get('settings'))


def part_arguments(part, head=None):
    """The string a settings command builds: --main, --advanced or --head N."""
    part = part or 'main'
    if part not in PARTS:
        raise VeltoolError('part is one of %s, not "%s"' % (', '.join(PARTS), part))
    if part == 'head':
        if head is None:
            raise VeltoolError('part=head needs head, the head\'s number in the printer type\'s list')
        return ['--head', str(int(head))]
    if head is not None:
        raise VeltoolError('head goes with part=head, not with part=%s' % part)
    return ['--' + part]


def port_arguments(ports):
    if not ports:
        raise VeltoolError('ports names no printer')
    arguments = []
    for port in ports:
        if not port or _CONTROL_CHARACTERS.search(port):
            raise VeltoolError('"%s" is no port' % port)
        arguments += ['--port', port]
    return arguments


def jobs_arguments(jobs):
    if jobs is None:
        return []
    if int(jobs) < 1:
        raise VeltoolError('jobs takes a number from 1 up, not %s' % jobs)
    return ['--jobs', str(int(jobs))]


def diff_command(veltool, params):
    return ([veltool, 'diff'] + part_arguments(params.get('part'), params.get('head'))
            + settings_arguments(params) + port_arguments(params.get('ports')) + ['--json'])


def apply_command(veltool, params):
    """Sends only to the printers whose last send of this part carried other bytes."""
    return ([veltool, 'apply'] + part_arguments(params.get('part'), params.get('head'))
            + (['--restart'] if params.get('restart') else [])
            + settings_arguments(params) + port_arguments(params.get('ports'))
            + ['--if-changed'] + jobs_arguments(params.get('jobs')) + ['--json'])


def print_command(veltool, what, ports, jobs=None):
    if what not in PRINTS:
        raise VeltoolError('what is one of %s, not "%s"' % (', '.join(PRINTS), what))
    return [veltool, 'print', what] + port_arguments(ports) + jobs_arguments(jobs) + ['--json']


def status_command(veltool, ports=None):
    return [veltool, 'status'] + (port_arguments(ports) if ports else []) + ['--json']


def parse_json_lines(text):
    """Every line of a --json run as a dict; a line that is not a JSON object is an error."""
    objects = []
    for number, line in enumerate((text or '').splitlines(), 1):
        if not line.strip():
            continue
        try:
            value = json.loads(line)
        except ValueError:
            raise VeltoolError('veltool wrote line %d, which is not JSON: %s' % (number, line[:200]))
        if not isinstance(value, dict):
            raise VeltoolError('veltool wrote line %d, which is not a JSON object: %s' % (number, line[:200]))
        objects.append(value)
    return objects


class Run:
    """One veltool run: its exit status, its per-port objects, the other objects and the summary."""

    def __init__(self, rc, stdout, stderr):
        self.rc = rc
        self.stderr = stderr or ''
        objects = parse_json_lines(stdout)
        self.summary = objects.pop() if objects and 'status' in objects[-1] else None
        self.errors = [o['error'] for o in objects if isinstance(o.get('error'), str)]
        if self.summary is not None and isinstance(self.summary.get('error'), str):
            self.errors.append(self.summary['error'])
        self.ports = [o for o in objects if 'port' in o and 'error' not in o]
        self.others = [o for o in objects if 'port' not in o and 'error' not in o]

    @property
    def status(self):
        """The summary's status; the exit status where there is no summary or the two disagree, so that
        a run never passes for better than it ended."""
        said = (self.summary or {}).get('status')
        if not isinstance(said, int) or self.rc not in (0, said):
            return self.rc
        return said

    def messages(self):
        """What veltool said of the run as a whole: its errors, its summary's message, else its
        standard error."""
        messages = [line for error in self.errors for line in error.splitlines() if line.strip()]
        summary_message = (self.summary or {}).get('message')
        if isinstance(summary_message, str) and summary_message and summary_message not in self.errors:
            messages += [line for line in summary_message.splitlines() if line.strip()]
        if not messages:
            messages = [line[len('veltool: '):] if line.startswith('veltool: ') else line
                        for line in self.stderr.splitlines() if line.strip()]
        return messages

    def by_port(self, ports):
        """The per-port objects in the order of ports (as given), each port's first object."""
        found = {}
        for item in self.ports:
            found.setdefault(item.get('port'), item)
        return [found.get(port) for port in ports]


_RENAMED = {'restartNeeded': 'restart_needed', 'notRecorded': 'not_recorded', 'inUse': 'in_use'}


def port_result(item, keys):
    """The keys of a veltool object that a module returns, in the modules' spelling; unknown keys are
    left out."""
    result = {}
    for key in keys:
        if key in item:
            result[_RENAMED.get(key, key)] = item[key]
    return result


SEND_KEYS = ('port', 'printer', 'kind', 'outcome', 'bytes', 'reason', 'since', 'recorded', 'notRecorded',
             'restartNeeded', 'job')


def send_results(run, ports):
    """One result per port of an apply or print run, in the order the ports were given; a port that
    veltool said nothing of failed."""
    results = []
    for port, item in zip(ports, run.by_port(ports)):
        if item is None:
            results.append({'port': port, 'outcome': 'failed',
                            'reason': 'veltool reported nothing for this port (%s)' % describe_end(run)})
        else:
            results.append(port_result(item, SEND_KEYS))
    return results


def describe_end(run):
    messages = run.messages()
    text = 'it ended with status %s' % run.rc
    return text + (': ' + ' '.join(messages) if messages else '')


def failed_printers(results):
    """'port: reason' for each failed result, naming the printer where it is not the port itself."""
    lines = []
    for result in results:
        if result.get('outcome') != 'failed':
            continue
        name = result['port']
        printer = result.get('printer')
        if printer and printer != name:
            name = '%s (%s)' % (name, printer)
        lines.append('%s: %s' % (name, result.get('reason') or 'failed'))
    return lines


def ended_early(run, what='the settings'):
    """Why a run that reported no printer failed, with the program's messages."""
    messages = run.messages()
    said = ' '.join(messages)
    if run.status in (USAGE, REFUSED):
        return 'veltool refused %s; nothing was sent: %s' % (what, said or 'status %s' % run.status), messages
    return ('veltool ended with status %s before it reported any printer: %s' % (run.status, said or 'no message'),
            messages)


def send_failure(run, results):
    """Why a send run failed as a whole, naming each printer that failed, or None when it did not."""
    failed = failed_printers(results)
    if failed:
        return '%d of %d printers failed: %s' % (len(failed), len(results), '; '.join(failed))
    if run.status not in (DONE, PORT_FAILED):
        return 'veltool ended with status %s: %s' % (run.status, ' '.join(run.messages()) or 'no reason given')
    return None


def settings_lines(settings):
    """A printer's settings as the lines a settings file holds, Key=Value."""
    return ''.join('%s=%s\n' % (key, '' if value is None else value) for key, value in (settings or {}).items())


def printer_diff(item):
    """Ansible's before/after for one printer of a veltool diff."""
    port = item.get('port')
    kind = item.get('kind', 'main')
    since = item.get('since')
    if item.get('never'):
        before_header = '%s: %s never set here' % (port, kind)
    else:
        before_header = '%s: %s as last sent%s' % (port, kind, ' on %s' % since if since else '')
    return {
        'before_header': before_header,
        'after_header': '%s: %s to send' % (port, kind),
        'before': settings_lines(item.get('before')),
        'after': settings_lines(item.get('after')),
    }


class Veltool:
    """veltool on the managed host, found and checked once per module run."""

    def __init__(self, module, path=None):
        self.module = module
        self.path = path or module.get_bin_path('veltool', required=False)
        if not self.path:
            raise VeltoolError('veltool was not found on this host\'s PATH; give its path as veltool')
        self.version = self.check_version()

    def run(self, command):
        # An argument list without expansion: a value such as "$HOME" or "~x" reaches veltool as it
        # was written.
        rc, stdout, stderr = self.module.run_command(command, expand_user_and_vars=False)
        return Run(rc, stdout, stderr)

    def check_version(self):
        rc, stdout, stderr = self.module.run_command([self.path, '--version'], expand_user_and_vars=False,
                                                     environ_update=VERSION_PROBE_ENVIRONMENT)
        version = parse_version(stdout) if rc == 0 else None
        if version is None:
            said = ' '.join(line for line in (stderr or stdout or '').splitlines()[:2] if line.strip())
            raise VeltoolError(
                '%s did not tell its version (`veltool --version` ended with status %s%s): it is older than '
                '%s, which this collection needs. Install veltool %s or later on this host.'
                % (self.path, rc, ': ' + said if said else '', MINIMUM_VERSION, MINIMUM_VERSION))
        minimum = parse_version('veltool ' + MINIMUM_VERSION)
        if not version_at_least(version, minimum):
            raise VeltoolError('%s is veltool %s; this collection needs %s or later. Install veltool %s or '
                               'later on this host.' % (self.path, version_text(version), MINIMUM_VERSION,
                                                        MINIMUM_VERSION))
        return version_text(version)
