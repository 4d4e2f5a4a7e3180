-- The CT-e's general observations the observations editor writes, and the invoice's Supplier Pay billing left
-- pending by a refusal of the service (1 until a later billing goes through), beside its fiscal situation.
ALTER TABLE KORVA_FIS.CTE ADD COLUMN OBSERVACOES_GERAIS VARCHAR(2000);
ALTER TABLE KORVA_NFE.NOTA_FISCAL ADD COLUMN SUPPLIER_PAY_PENDENTE INTEGER DEFAULT 0;
