#!/usr/bin/python
# -*- coding: utf-8 -*-
# Prints the test label or the information page, or starts a calibration, through veltool.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
---
module: print
short_description: Print a test label or the information page, or calibrate label printers
description:
  - Sends the test label, the information page or the calibration command to label printers on a
    host's ports, with the host's C(veltool print).
  - A print always changes something at the printer, so the task always reports changed.
  - Gives one result per port, in the order of I(ports), and fails naming each printer that failed
    with its reason.
version_added: 1.0.0
author:
  - Veltrane developers (!UNKNOWN)
extends_documentation_fragment:
  - veltrane.printers.veltool
  - ansible.builtin.action_common_attributes
attributes:
  check_mode:
    support: full
    details: Sends nothing and reports that it would change.
  diff_mode:
    support: none
  platform:
    platforms: posix
options:
  what:
    description:
      - C(label) for the test label, C(info) for the information page, C(calibrate) for a calibration.
    type: str
    choices: [label, info, calibrate]
    required: true
  ports:
    description:
      - The printers, each as veltool takes it after C(--port) (see M(veltrane.printers.settings)).
    type: list
    elements: str
    required: true
  jobs:
    description:
      - At most this many printers at once; veltool's own default (16) when not given.
    type: int
seealso:
  - module: veltrane.printers.settings
'''

EXAMPLES = r'''
- name: A test label from every printer of the line
  veltrane.printers.print:
    what: label
    ports: [COM1, tcp://192.0.2.7:9100]

- name: Calibrate after a change of labels
  veltrane.printers.print:
    what: calibrate
    ports: [/dev/ttyUSB0]
'''

RETURN = r'''
results:
  description: One result per port, in the order of I(ports); in check mode, none.
  returned: when veltool was run on the ports
  type: list
  elements: dict
  contains:
    port:
      description: The port as given.
      type: str
      sample: COM1
    printer:
      description: The printer's identity.
      type: str
      sample: /dev/ttyS0
    kind:
      description: C(label), C(info) or C(calibrate).
      type: str
      sample: label
    outcome:
      description: C(sent), C(written) (to a file) or C(failed).
      type: str
      sample: sent
    bytes:
      description: The bytes that went out.
      type: int
      sample: 112
    reason:
      description: Why the printer failed.
      type: str
      returned: when the outcome is failed
    job:
      description: The job number a print queue gave.
      type: int
      returned: for a print queue
changed_ports:
  description: The ports that took the print, or in check mode would be sent to.
  returned: always
  type: list
  elements: str
  sample: [COM1]
messages:
  description: The program's messages when it refused the print (a port it does not know, ...).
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
    Veltool, VeltoolError, ended_early, print_command, send_failure, send_results)


def run_module(module):
    params = module.params
    ports = params['ports']
    try:
        print_command('veltool', params['what'], ports, params['jobs'])
        veltool = Veltool(module, params['veltool'])
    except VeltoolError as error:
        module.fail_json(msg=str(error), changed=False, changed_ports=[])

    if module.check_mode:
        module.exit_json(changed=True, changed_ports=list(ports), veltool_version=veltool.version)

    run = veltool.run(print_command(veltool.path, params['what'], ports, params['jobs']))
    if not run.ports:
        msg, messages = ended_early(run, 'the print')
        module.fail_json(msg=msg, messages=messages, changed=False,
                         changed_ports=[], veltool_version=veltool.version)
    results = send_results(run, ports)
    changed_ports = [r['port'] for r in results if r.get('outcome') in ('sent', 'written')]
    outcome = dict(changed=bool(changed_ports), changed_ports=changed_ports, results=results,
                   veltool_version=veltool.version)
    failure = send_failure(run, results)
    if failure:
        module.fail_json(msg=failure, **outcome)
    module.exit_json(**outcome)


ARGUMENT_SPEC = dict(
    what=dict(type='str', choices=['label', 'info', 'calibrate'], required=True),
    ports=dict(type='list', elements='str', required=True),
    jobs=dict(type='int'),
    veltool=dict(type='path'),
)


def main():
    module = AnsibleModule(
        argument_spec=ARGUMENT_SPEC,
        supports_check_mode=True,
    )
    run_module(module)


if __name__ == '__main__':
    main()
