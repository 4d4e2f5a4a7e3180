#include "payables/core/RateioCusto.h"

#include "globals/U_KORVA.h"
#include "payables/core/TituloPagarValores.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

using namespace korva::globals;

namespace korva::payables {

using db::Params;
using db::ParamType;

double TotalRateioArmazenado(db::Connection &c, const QVariant &chave)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT /*PRG #4044*/ SUM(VALOR) TOTAL FROM KORVA_FIN.CUSTO_TITULO_PAGAR "
                                               " WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo "),
                                Params{}.set(QStringLiteral("sequencial_titulo"), chave.toDouble(), ParamType::Float));
    return v.isNull() ? 0.0 : v.toDouble();
}

double ValorInicialLinhaRateio(double valorTitulo, double totalArmazenado)
{
    return valorTitulo - totalArmazenado;
}

bool EspecieObrigaRateio(const QVariant &codigoEspecie)
{
    const QVariant v = BuscaValorCampo(QStringLiteral("KORVA_FIN.ESPECIE_TITULO"), QStringLiteral("OBRIGATORIO_RATEIO_CUSTO_PAGAR"),
                                       QStringLiteral("CODIGO_ESPECIE"), QString(), codigoEspecie);
    return !v.isNull() && v.toInt() == 1;
}

void Verifica_Rateio(dataset::Query &titulo, bool ativaOuDesativa, const std::function<void()> &antesDaMensagem)
{
    const double valor = titulo.FieldByName(QStringLiteral("VALOR")).AsFloat();
    if (!ativaOuDesativa || valor == 0 || !EspecieObrigaRateio(titulo.FieldByName(QStringLiteral("CODIGO_ESPECIE")).Value()))
        return;
    const QString mensagem =
        ConfereRateio(valor, TotalRateioArmazenado(titulo.connection(), titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value()));
    if (mensagem.isEmpty())
        return;
    if (antesDaMensagem)
        antesDaMensagem();
    if (titulo.State() != dataset::dsEdit && titulo.State() != dataset::dsInsert)
        titulo.Edit();
    core::MessageDlg(mensagem, core::mtError, core::mbOK);
    core::Abort();
}

bool PrecisaGerarCustoTitulo(dataset::Query &titulo, bool possuiLinhas)
{
    const QVariant nota = titulo.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    if (nota.isNull() || nota.toDouble() == 0)
        return false;
    if (possuiLinhas) {
        const QVariant armazenado =
            titulo.connection().scalar(QStringLiteral("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                                       Params{}.set(QStringLiteral("K"), titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat(),
                                                    ParamType::Float));
        if (!armazenado.isNull() && FormataValorRateio(armazenado.toDouble()) == FormataValorRateio(titulo.FieldByName(QStringLiteral("VALOR")).AsFloat()))
            return false;
    }
    const QDateTime inicio = LeConfiguracao(QStringLiteral("DATA_SISTEMA_CUSTO_NE")).toDateTime();
    const QDateTime emissao = titulo.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime();
    return inicio.isValid() && emissao.isValid() && inicio.date() <= emissao.date();
}

bool GeraCustoTituloPagar(dataset::Query &titulo, bool possuiLinhas, const QDate &vencimento, const std::function<void()> &gravar)
{
    if (!PrecisaGerarCustoTitulo(titulo, possuiLinhas))
        return false;
    db::Connection &c = titulo.connection();
    const QVariant chave = titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    if (titulo.State() == dataset::dsEdit) {
        c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = :VALOR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                  Params{}
                      .set(QStringLiteral("VALOR"), titulo.FieldByName(QStringLiteral("VALOR")).AsFloat(), ParamType::Float)
                      .set(QStringLiteral("K"), chave.toDouble(), ParamType::Float));
        if (gravar)
            gravar();
    }
    Params p;
    p.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), titulo.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat(), ParamType::Float);
    p.set(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave.toDouble(), ParamType::Float);
    p.set(QStringLiteral("DATA_VENCIMENTO"), vencimento.isValid() ? QVariant(vencimento.startOfDay()) : QVariant(), ParamType::DateTime);
    c.execute(QStringLiteral("BEGIN "
                             "  KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR,:DATA_VENCIMENTO); "
                             "  COMMIT; "
                             "END; "),
              p);
    return true;
}

void IncluiCustoPorTabela(db::Connection &c, const QVariant &tabela, const QVariant &chave)
{
    Params p;
    p.set(QStringLiteral("p_id_tabela_rateio"), tabela.toDouble(), ParamType::Float);
    p.set(QStringLiteral("p_sequencial_titulo_pagar"), chave.toDouble(), ParamType::Float);
    c.execute(QStringLiteral(" begin     "
                             "   korva_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio, :p_sequencial_titulo_pagar); "
                             "   commit; "
                             " end;      "),
              p);
}

} // namespace korva::payables
