import { useWatch } from 'react-hook-form'
import { useTranslation } from 'react-i18next'
import { FormField, FormSection, SelectField } from '@/app/ui/form'
import { PRINTER_MODELS, type BranchFormValues, type PrinterModel } from '../branch-form'

const MODEL_LABELS: Record<PrinterModel, string> = {
  none: 'branches.dialog.printerNone',
  star: 'branches.dialog.printerStar',
  epson: 'branches.dialog.printerEpson',
}

export function PrinterFields() {
  const { t } = useTranslation()
  const printer = useWatch<BranchFormValues, 'printer'>({ name: 'printer' })
  return (
    <FormSection title={t('branches.dialog.printer')}>
      <SelectField<BranchFormValues>
        name="printer"
        label={t('branches.dialog.printerModel')}
        options={PRINTER_MODELS.map((model) => ({ value: model, label: t(MODEL_LABELS[model]) }))}
      />
      {printer !== 'none' ? (
        <div className="grid grid-cols-3 gap-3">
          <FormField<BranchFormValues>
            name="printer_ip"
            className="col-span-2"
            label={t('branches.dialog.printerIp')}
            placeholder="192.168.1.100"
            inputMode="decimal"
            ltr
          />
          <FormField<BranchFormValues>
            name="printer_port"
            label={t('branches.dialog.printerPort')}
            inputMode="numeric"
            ltr
          />
        </div>
      ) : null}
    </FormSection>
  )
}
