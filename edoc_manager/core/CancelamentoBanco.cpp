#include "edoc_manager/core/CancelamentoBanco.h"
#include "edoc_manager/core/RotinasConsole.h"

#include "globals/ErroRotina.h"
#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"

namespace korva::edoc_manager {

QString justificativaCancelamento(const QString &resposta, const QVariant &guardada)
{
    if (!resposta.trimmed().isEmpty())
        return resposta;
    if (!guardada.isNull() && !guardada.toString().isEmpty())
        return guardada.toString();
    return QString::fromUtf8("Erro na Digitação da Nota Fiscal");
}

QVariant valorCancelamento(int resposta, int daSelecao, bool variosDocumentos)
{
    if (resposta < 1 && daSelecao < 1)
        return QVariant();
    const int valor = variosDocumentos ? daSelecao : resposta;
    return valor < 1 ? QVariant() : QVariant(valor);
}

void cancelarNFeBanco(db::Connection &c, double idNotaFiscal, RespostasCancelamento &respostas, const QDateTime &dataCancelamento,
                      int recepcaoSelecao, int pedidoSelecao)
{
    const db::Params id = db::Params{}.set(QStringLiteral("ID"), idNotaFiscal, db::ParamType::Float);
    respostas.justificativa = justificativaCancelamento(
        respostas.justificativa,
        c.scalar(QStringLiteral("SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"), id));
    db::Params p = id;
    p.set(QStringLiteral("R"), respostas.reimprime, db::ParamType::Integer)
        .set(QStringLiteral("J"), respostas.justificativa, db::ParamType::String)
        .set(QStringLiteral("D"), dataCancelamento, db::ParamType::DateTime)
        .set(QStringLiteral("M"), respostas.motivo, db::ParamType::String)
        .set(QStringLiteral("F"), valorCancelamento(respostas.id_recepcao_produto, recepcaoSelecao, respostas.variosDocumentosComLeitor),
             db::ParamType::Integer)
        .set(QStringLiteral("P"), valorCancelamento(respostas.sequencial_pedido_destino, pedidoSelecao, respostas.variosDocumentosComLeitor),
             db::ParamType::Integer)
        .set(QStringLiteral("U"), c.user(), db::ParamType::String);
    try {
        c.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_USUARIO(:U); KORVA_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE(:ID, :R, :J, :D, :M, :F, :P); END;"), p);
    } catch (const db::DatabaseError &e) {
        throw globals::ErroRotina(globals::TraduzMensagemPacote(e.message()));
    }
}

void cancelarCTeBanco(db::Connection &c, double idCte, RespostasCancelamento &respostas, const QDateTime &dataCancelamento)
{
    const db::Params id = db::Params{}.set(QStringLiteral("ID"), idCte, db::ParamType::Float);
    respostas.justificativa = justificativaCancelamento(
        respostas.justificativa, c.scalar(QStringLiteral("SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORVA_FIS.CTE WHERE ID_CTE = :ID"), id));
    db::Params p = id;
    p.set(QStringLiteral("D"), dataCancelamento, db::ParamType::DateTime).set(QStringLiteral("U"), c.user(), db::ParamType::String);
    try {
        c.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_USUARIO(:U); KORVA_FIS.PKG_CTE.CANCELAR_CTE(:ID, :D, 'C'); END;"), p);
    } catch (const db::DatabaseError &e) {
        throw globals::ErroRotina(e.message());
    }
}

QString SQLNFeCancelamento()
{
    return QStringLiteral("SELECT N.ID_NOTA_FISCAL, N.NUMERO_DOCUMENTO, N.SERIE, N.SITUACAO, N.CHAVE_ACESSO, N.CODIGO_EMPRESA, N.SEQUENCIAL_NOTA, "
                          "NS.SEQUENCIAL_PEDIDO, (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
                          "AND IP.MODO_EMBARQUE = 'L') AS QTD_ITENS_LEITOR, CAST(NULL AS INTEGER) AS ID_RECEPCAO_PRODUTO, "
                          "CAST(NULL AS INTEGER) AS SEQUENCIAL_PEDIDO_DESTINO, CAST(0 AS INTEGER) AS FINALIZADA_TRANFERENCIA_PEDIDO, "
                          "CAST(0 AS INTEGER) AS BOTAO_TRANFERENCIA_PEDIDO FROM KORVA_NFE.NOTA_FISCAL N "
                          "LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
                          "WHERE N.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
                          "ORDER BY N.DATA_EMISSAO, N.SERIE, N.NUMERO_DOCUMENTO");
}

} // namespace korva::edoc_manager
