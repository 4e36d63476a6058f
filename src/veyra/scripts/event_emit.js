(function () { const fn = window['__RAW_fn__']; fn && fn({event: '__RAW_event__', payload: __RAW_payload__}, __RAW_ids__) })()
