#!/usr/bin/python
# -*- coding: utf-8 -*-
# Sets the parameters label printers keep, through veltool, sending only where a printer's last
# send differs.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
---
module: settings
short_description: Set the parameters that label printers keep
description:
  - Sends a printer type's settings to label printers on a host's serial and parallel ports, on the
    network (C(tcp://HOST:PORT)) or behind print queues (C(cups:QUEUE)), with the host's C(veltool).
  - Sends only to the printers whose last successful send of the same part carried other bytes, as
    C(veltool apply --if-changed) decides from the host's printer history; the others are not opened.
  - The settings are those last applied on the host for the printer type, or a settings file's, each
    overridden by I(settings).
  - Values that the program's rules refuse fail the task before anything is sent, with the program's
    messages.
  - Gives one result per port, in the order of I(ports), and fails naming each printer that failed
    with its reason; the others are set all the same.
version_added: 1.0.0
author:
  - Veltrane developers (!UNKNOWN)
extends_documentation_fragment:
  - veltrane.printers.veltool
  - ansible.builtin.action_common_attributes
attributes:
  check_mode:
    support: full
    details: Runs C(veltool diff), which opens no port, and reports which printers would be sent to.
  diff_mode:
    support: full
    details: Before and after of each printer that is sent to, as the C(Key=Value) lines of a settings file.
  platform:
    platforms: posix
options:
  ports:
    description:
      - The printers to set, each as veltool takes it after C(--port) - a port name (C(COM1), C(LPT2), a
        name of the host's state file), a network address (C(tcp://HOST:PORT), C(cups:QUEUE)), a device
        path (C(/dev/ttyUSB0)) or C(file:PATH).
    type: list
    elements: str
    required: true
  settings_file:
    description:
      - A settings file (C(*.CFG)) on the managed host whose settings are sent instead of those last
        applied there.
    type: path
  settings:
    description:
      - Settings to send, by their keys as a settings file writes them (C(veltool show) lists them), each
        overriding the settings file's or the last applied value.
      - Flags may be given as C(true)/C(false) and go out as C(1)/C(0); numbers as numbers or texts.
    type: dict
  type:
    description:
      - The printer type (C(veltool types)); by default the settings file's, else the one in use on the host.
    type: str
  part:
    description:
      - Which of the printer's strings to send - the main settings, the general advanced settings or a
        print head's.
    type: str
    choices: [main, advanced, head]
    default: main
  head:
    description:
      - With I(part=head), the head's number in the printer type's list of heads, from 1.
    type: int
  restart:
    description:
      - End with the restart command, so that the printers load the settings at once.
    type: bool
    default: false
  jobs:
    description:
      - At most this many printers at once; veltool's own default (16) when not given.
    type: int
notes:
  - Each send is recorded in the host's printer history, which decides the next run. A printer that was
    set by other means since is sent to again only once its recorded settings differ.
seealso:
  - module: veltrane.printers.info
  - module: veltrane.printers.print
'''

EXAMPLES = r'''
- name: Line 3's printers take the line's settings file
  veltrane.printers.settings:
    settings_file: /etc/veltrane/line3.CFG
    ports: [COM1, /dev/ttyUSB0, tcp://192.0.2.7:9100]
    restart: true

- name: Darker print on the desktop printers, the rest as last applied
  veltrane.printers.settings:
    type: Veltrane VT-4 Desktop
    settings:
      Heat Setting: 120
      Print Speed: 100
    ports: [LPT1]

- name: The second print head's settings
  veltrane.printers.settings:
    part: head
    head: 2
    ports: [NET1]
'''

RETURN = r'''
results:
  description: One result per port, in the order of I(ports).
  returned: when veltool was run on the ports
  type: list
  elements: dict
  contains:
    port:
      description: The port as given.
      type: str
      sample: tcp://192.0.2.7:9100
    printer:
      description: The printer's identity in the history (a by-id device path, C(tcp://host:port), ...).
      type: str
      sample: tcp://192.0.2.7:9100
    kind:
      description: The string sent, C(main), C(advanced) or C(head N).
      type: str
      sample: main
    outcome:
      description:
        - C(sent), C(written) (to a file), C(unchanged) (the printer already holds these bytes; not opened)
          or C(failed).
        - In check mode C(would send) or C(unchanged).
      type: str
      sample: sent
    bytes:
      description: The bytes that went out.
      type: int
      sample: 85
    reason:
      description: Why the printer failed.
      type: str
      returned: when the outcome is failed
    since:
      description: When the printer took the bytes it holds (ISO 8601, UTC).
      type: str
      returned: when known
    recorded:
      description: Whether the send was written to the host's printer history.
      type: bool
      returned: when veltool says
    not_recorded:
      description: Why the send could not be recorded; the next run sends again.
      type: str
      returned: when the history could not be written
    restart_needed:
      description: The settings take effect only at the printer's next restart.
      type: bool
      returned: when so
    differs:
      description: Whether the printer's last send differs from these settings.
      type: bool
      returned: in check mode and diff mode
    never:
      description: Nothing of this part was ever sent to the printer from this host.
      type: bool
      returned: in check mode and diff mode
    changes:
      description: Each setting that differs, with its value as last sent (null when never sent) and to send.
      type: list
      elements: dict
      returned: in check mode and diff mode
      sample: [{key: Heat Setting, before: '100', after: '120'}]
changed_ports:
  description: The ports that were sent to, or in check mode would be.
  returned: always
  type: list
  elements: str
  sample: [COM1]
messages:
  description: The program's messages when it refused the settings.
  returned: when veltool refused the task or ended before it reported a printer
  type: list
  elements: str
veltool_version:
  description: The version of veltool on the host.
  returned: when veltool was found
  type: str
  sample: '2.20'
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.veltrane.printers.plugins.module_utils.veltool import (
    DIFFERS, DONE, Veltool, VeltoolError, apply_command, describe_end, diff_command, ended_early, port_result,
    printer_diff, send_failure, send_results)

SENT = ('sent', 'written')


def diff_results(module, veltool, params):
    """veltool diff's view of each port, in the order of the ports; fails the task on a refusal."""
    run = veltool.run(diff_command(veltool.path, params))
    if run.status not in (DONE, DIFFERS) or run.errors:
        msg, messages = ended_early(run)
        module.fail_json(msg=msg, messages=messages, changed=False, changed_ports=[],
                         veltool_version=veltool.version)
    items = run.by_port(params['ports'])
    missing = [port for port, item in zip(params['ports'], items) if item is None]
    if missing:
        module.fail_json(msg='veltool diff reported nothing for %s (%s)' % (', '.join(missing), describe_end(run)),
                         changed=False, changed_ports=[], veltool_version=veltool.version)
    return items


def with_difference(result, item):
    for key, value in port_result(item, ('printer', 'kind', 'since', 'differs', 'never')).items():
        result.setdefault(key, value)
    result['changes'] = [port_result(change, ('key', 'before', 'after'))
                         for change in item.get('changes') or [] if isinstance(change, dict)]
    return result


def run_module(module):
    params = module.params
    ports = params['ports']
    try:
        # Every argument is checked before veltool runs at all.
        diff_command('veltool', params)
        apply_command('veltool', params)
        veltool = Veltool(module, params['veltool'])
    except VeltoolError as error:
        module.fail_json(msg=str(error), changed=False, changed_ports=[])

    differences = diff_results(module, veltool, params) if module.check_mode or module._diff else None

    if module.check_mode:
        results = []
        for port, item in zip(ports, differences):
            result = with_difference({'port': port}, item)
            result['outcome'] = 'would send' if item.get('differs') else 'unchanged'
            results.append(result)
        changed_ports = [r['port'] for r in results if r.get('differs')]
        outcome = dict(changed=bool(changed_ports), changed_ports=changed_ports, results=results,
                       veltool_version=veltool.version)
        if module._diff:
            outcome['diff'] = [printer_diff(item) for item in differences if item.get('differs')]
        module.exit_json(**outcome)

    run = veltool.run(apply_command(veltool.path, params))
    if not run.ports:
        # Mostly refused before any port was opened: the rules' findings or a usage error.
        msg, messages = ended_early(run)
        module.fail_json(msg=msg, messages=messages, changed=False, changed_ports=[],
                         veltool_version=veltool.version)

    results = send_results(run, ports)
    if differences is not None:
        for result, item in zip(results, differences):
            with_difference(result, item)

    changed_ports = [r['port'] for r in results if r.get('outcome') in SENT]
    outcome = dict(changed=bool(changed_ports), changed_ports=changed_ports, results=results,
                   veltool_version=veltool.version)
    if module._diff:
        outcome['diff'] = [printer_diff(item) for result, item in zip(results, differences)
                           if result.get('outcome') in SENT]
    for result in results:
        if result.get('recorded') is False and result.get('outcome') in SENT:
            module.warn('%s took the settings, but they were not recorded (%s); the next run sends them again'
                        % (result['port'], result.get('not_recorded') or 'no reason given'))

    failure = send_failure(run, results)
    if failure:
        module.fail_json(msg=failure, **outcome)
    module.exit_json(**outcome)


ARGUMENT_SPEC = dict(
    ports=dict(type='list', elements='str', required=True),
    settings_file=dict(type='path'),
    settings=dict(type='dict'),
    type=dict(type='str'),
    part=dict(type='str', choices=['main', 'advanced', 'head'], default='main'),
    head=dict(type='int'),
    restart=dict(type='bool', default=False),
    jobs=dict(type='int'),
    veltool=dict(type='path'),
)


def main():
    module = AnsibleModule(
        argument_spec=ARGUMENT_SPEC,
        required_if=[('part', 'head', ['head'])],
        supports_check_mode=True,
    )
    run_module(module)


if __name__ == '__main__':
    main()
