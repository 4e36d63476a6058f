// The invoke script: defines the bridge's postMessage for the page. The page
// bridge fills this template; until then it is an empty slot.
// Inputs: __TEMPLATE_invoke_key__, __RAW_process_ipc_message_fn__,
// __TEMPLATE_os_name__, __TEMPLATE_fetch_channel_data_command__.
