// The chart data editor's look, injected once per page; every rule is important so that the styles of
// the page it opens on cannot reshape it.

const CHART_EDITOR_STYLES = `
.tarvo-shared-chart-editor{position:fixed!important;inset:0!important;z-index:2147483000!important;display:flex!important;align-items:center!important;justify-content:center!important;background:rgba(9,13,17,.38)!important;font:13px/1.35 system-ui,sans-serif!important;color:#17202a!important}
.tarvo-shared-chart-editor.hidden{display:none!important}
.tarvo-shared-chart-editor .tarvo-chart-card{position:relative!important;display:grid!important;grid-template-rows:42px auto 1fr 48px!important;width:min(560px,calc(100vw - 28px))!important;height:min(820px,calc(100vh - 28px))!important;background:#fff!important;border-radius:10px!important;box-shadow:0 18px 50px rgba(0,0,0,.28)!important;overflow:hidden!important}
.tarvo-shared-chart-editor .tarvo-chart-header{display:flex!important;align-items:center!important;justify-content:space-between!important;padding:0 10px 0 16px!important;border-bottom:1px solid #e2e8e5!important}
.tarvo-shared-chart-editor h2{font-size:15px!important;margin:0!important}
.tarvo-shared-chart-editor h3{font-size:13px!important;margin:10px 0 6px!important}
.tarvo-shared-chart-editor .tarvo-chart-tabs{display:flex!important;gap:4px!important;padding:0 16px!important;border-bottom:1px solid #e2e8e5!important}
.tarvo-shared-chart-editor [data-chart-tab]{height:32px!important;border:0!important;border-bottom:2px solid transparent!important;background:none!important;padding:0 10px!important;cursor:pointer!important}
.tarvo-shared-chart-editor [data-chart-tab][aria-selected="true"]{border-bottom-color:var(--accent,#13875a)!important;font-weight:600!important}
.tarvo-shared-chart-editor .tarvo-chart-body{position:relative!important;overflow:auto!important;padding:14px 16px!important}
.tarvo-shared-chart-editor .tarvo-chart-footer{display:flex!important;justify-content:flex-end!important;align-items:center!important;gap:8px!important;padding:0 16px!important;border-top:1px solid #e2e8e5!important}
.tarvo-shared-chart-editor :is(.tarvo-chart-header,.tarvo-chart-actions,.tarvo-chart-footer,.tarvo-chart-data-editor) button{min-height:32px!important;min-width:32px!important;border:1px solid #cfd8d3!important;border-radius:6px!important;background:#fff!important;cursor:pointer!important;display:inline-flex!important;align-items:center!important;justify-content:center!important;gap:6px!important}
.tarvo-shared-chart-editor :is(.tarvo-chart-header,.tarvo-chart-actions,.tarvo-chart-footer,.tarvo-chart-data-editor) button svg{width:16px!important;height:16px!important;flex:none!important}
.tarvo-shared-chart-editor .tarvo-chart-footer button,.tarvo-shared-chart-editor .tarvo-chart-data-actions button,.tarvo-shared-chart-editor .tarvo-chart-actions button{min-width:76px!important;padding:0 12px!important}
.tarvo-shared-chart-editor button.primary{background:var(--accent,#13875a)!important;border-color:var(--accent,#13875a)!important;color:#fff!important}
.tarvo-shared-chart-editor .tarvo-chart-actions{display:flex!important;gap:8px!important;margin-bottom:10px!important}
.tarvo-shared-chart-editor .tarvo-chart-basic-grid,.tarvo-shared-chart-editor .tarvo-chart-grid-2{display:grid!important;grid-template-columns:1fr 1fr!important;gap:8px 12px!important}
.tarvo-shared-chart-editor .tarvo-chart-grid-3{display:grid!important;grid-template-columns:1fr 1fr 1fr!important;gap:8px 12px!important}
.tarvo-shared-chart-editor .tarvo-chart-field{display:grid!important;gap:3px!important}
.tarvo-shared-chart-editor .tarvo-chart-check{display:flex!important;align-items:center!important;gap:6px!important}
.tarvo-shared-chart-editor input:not([type=checkbox]),.tarvo-shared-chart-editor select,.tarvo-shared-chart-editor textarea{min-height:28px!important;box-sizing:border-box!important;max-width:100%!important}
.tarvo-shared-chart-editor .tarvo-chart-checks{display:grid!important;grid-template-columns:repeat(3,1fr)!important;gap:6px!important;margin:10px 0!important}
.tarvo-shared-chart-editor .tarvo-chart-preview canvas{display:block!important;width:100%!important;aspect-ratio:16/9!important;border:1px solid #e2e8e5!important;border-radius:6px!important}
.tarvo-shared-chart-editor .tarvo-chart-series-style-row{display:flex!important;align-items:center!important;gap:6px!important;margin:4px 0!important}
.tarvo-shared-chart-editor .tarvo-chart-series-name{flex:1!important;overflow:hidden!important;text-overflow:ellipsis!important;white-space:nowrap!important}
.tarvo-shared-chart-editor .tarvo-chart-data-editor{position:absolute!important;inset:52px 16px 58px!important;display:grid!important;grid-template-rows:auto 1fr 1fr auto!important;gap:8px!important;padding:12px!important;background:#fff!important;border:1px solid #cfd8d3!important;border-radius:8px!important;box-shadow:0 10px 30px rgba(0,0,0,.2)!important;z-index:2!important}
.tarvo-shared-chart-editor .tarvo-chart-data-editor[hidden]{display:none!important}
.tarvo-shared-chart-editor .tarvo-chart-data-head,.tarvo-shared-chart-editor .tarvo-chart-data-actions{display:flex!important;justify-content:space-between!important;align-items:center!important;gap:8px!important}
.tarvo-shared-chart-editor .tarvo-chart-data-actions{justify-content:flex-end!important}
.tarvo-shared-chart-editor .tarvo-chart-data-field{display:grid!important;grid-template-rows:auto 1fr auto!important;gap:3px!important;min-height:0!important}
.tarvo-shared-chart-editor textarea{width:100%!important;resize:none!important;font-family:inherit!important}
.tarvo-shared-chart-editor [hidden][hidden]{display:none!important}
@media (max-width:600px){.tarvo-shared-chart-editor .tarvo-chart-card{width:calc(100vw - 24px)!important}.tarvo-shared-chart-editor .tarvo-chart-basic-grid,.tarvo-shared-chart-editor .tarvo-chart-checks{grid-template-columns:1fr!important}}
`;
