#include "items/core/LoteValidade.h"

#include "items/core/CamposItem.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"

#include <cmath>
#include <optional>

namespace korva::items {

namespace {

std::optional<int> recusa(const char *mensagem, int coluna)
{
    core::MessageDlg(QString::fromUtf8(mensagem), core::mtError, core::mbOK);
    return coluna;
}

QDateTime comoDataHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QDateTime d = v.toDateTime();
    if (!d.isValid())
        d = QDateTime(QDate::fromString(v.toString().left(10), Qt::ISODate), QTime(0, 0));
    return d;
}

} // namespace

bool UsaLoteValidade(const QString &utilizaLoteValidade, int transferencia, const QString &situacao)
{
    return utilizaLoteValidade == QLatin1String("S") && transferencia == 0 && situacao != QLatin1String("C") && situacao != QLatin1String("R") &&
           situacao != QLatin1String("O");
}

std::optional<int> VerificaLinhaLote(const LinhaLote &linha, bool modoAdicao, const QDateTime &agoraServidor)
{
    if (!modoAdicao) {
        if (numeroCampo(linha.quantidade) == 0)
            return recusa("Quantidade do Lote não pode ser zero! ", ColunaQtde);
        if (campoVazio(linha.dataValidade))
            return recusa("Data de Validade não pode ser nula! ", ColunaValidade);
        if (campoVazio(linha.numeroLoteFabrica))
            return recusa("Número do Lote não pode ser nulo! ", ColunaLoteFabrica);
        if (!(comoDataHora(linha.dataValidade) > agoraServidor))
            return recusa("Data de Validade tem que ser maior que a Data Atual !", ColunaValidade);
    }
    if (campoVazio(linha.sequencialItem))
        return recusa("Sequencial Item Entrada não pode ser nulo !", -1);
    return std::nullopt;
}

double TotalLote(db::Connection &c, double sequencialItem)
{
    const db::Params k = chaveItemEntrada(sequencialItem);
    const double proprios = numeroCampo(c.scalar(
        QStringLiteral("SELECT SUM(KORVA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(L.SEQUENCIAL_PRODUTO, L.QUANTIDADE)) "
                       "FROM KORVA_MAT.LOTE_VALIDADE L WHERE L.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA "
                       "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T WHERE T.ID_LOTE_VALIDADE = L.ID_LOTE_VALIDADE "
                       "AND T.SEQUENCIAL_ITEM_ENTRADA = L.SEQUENCIAL_ITEM_ENTRADA)"),
        k));
    const double transferidos = numeroCampo(c.scalar(
        QStringLiteral("SELECT SUM(KORVA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(L.SEQUENCIAL_PRODUTO, T.QUANTIDADE)) "
                       "FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T JOIN KORVA_MAT.LOTE_VALIDADE L ON L.ID_LOTE_VALIDADE = T.ID_LOTE_VALIDADE "
                       "WHERE T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"),
        k));
    return proprios + transferidos;
}

bool VerificaTotalLoteAposPost(double total, double quantidadeUnd)
{
    if (!(total > quantidadeUnd + 1e-9))
        return true;
    core::MessageDlg(QStringLiteral("Quantidade do Lote não pode ser maior que a Quantidade da Nota !"), core::mtError, core::mbOK);
    return false;
}

bool FechaLotesItem(db::Connection &c, double sequencialItem, double quantidadeUnd)
{
    if (std::abs(TotalLote(c, sequencialItem) - quantidadeUnd) > 1e-9) {
        core::MessageDlg(QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!"), core::mtError, core::mbOK);
        return false;
    }
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA AND QUANTIDADE = 0"),
              chaveItemEntrada(sequencialItem));
    return true;
}

void GeraLotesItem(db::Connection &c, double sequencialItem, const QString &codigoMaterial)
{
    c.execute(QStringLiteral("BEGIN\n  korva_mat.pkg_lote_validade.gera_lote_validade(:SEQUENCIAL_ITEM_ENTRADA, :CODIGO_MATERIAL);\n  COMMIT;\nEND;"),
              chaveItemEntrada(sequencialItem).set(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial, db::ParamType::String));
}

} // namespace korva::items
