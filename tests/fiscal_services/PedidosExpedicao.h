#pragma once

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QStringList>

namespace korva::test {

// The warning of a confirmation while boxes are left to transfer (the quotation is not closed).
inline const QString kRestaramItens = QStringLiteral("ATENÇÃO!\rNão é possível prosseguir com o Cancelamento porque restaram itens da expedição "
                                                     "pra serem transferidos para o Pedido de Destino! Por favor, clique novamente em "
                                                     "\"Transferência Expedição.");

// Sales orders with shipped boxes, written straight into a database: the client, the products, the
// orders on their shipping lists, their items (reader-loaded) and the boxes under them.
struct PedidosExpedicao
{
    db::Connection &c;

    void exec(const QString &sql, const db::Params &p = {}) { c.execute(sql, p); }

    void cliente(int codigo, const QString &nome)
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (%1, '%2')").arg(codigo).arg(nome));
    }
    void produto(int seq, const QString &descricao, const QString &material = {}, int romaneioComposicao = 0)
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO) "
                            "VALUES (%1, '%1', '%2', %3, %4)")
                 .arg(seq)
                 .arg(descricao, material.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + material + QLatin1Char('\''))
                 .arg(romaneioComposicao));
    }
    void pedido(int seq, const QString &situacao, int cliente = 500, int romaneio = 0, int empresa = 1, int expedido = 0)
    {
        if (romaneio > 0)
            exec(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (%1, %2)").arg(romaneio).arg(expedido));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) "
                            "VALUES (%1, '%2', %3, %4, %5)")
                 .arg(seq)
                 .arg(situacao)
                 .arg(cliente)
                 .arg(romaneio > 0 ? QString::number(romaneio) : QStringLiteral("NULL"))
                 .arg(empresa));
    }
    // An order item (its id and sequence the same number) with the shipped figures of its boxes.
    void item(int seq, int pedido, int produto, int expedido = 0, double quantidade = 0, double peso = 0)
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                            "MODO_EMBARQUE, EXPEDIDO, QUANTIDADE_EXPEDIDO, PESO_EXPEDIDO) VALUES (%1, %1, %2, %3, 'L', %4, %5, %6)")
                 .arg(seq)
                 .arg(pedido)
                 .arg(produto)
                 .arg(expedido)
                 .arg(quantidade)
                 .arg(peso));
    }
    void caixa(int id, int item, int produto, int numeroCaixa, double peso)
    {
        db::Params p;
        p.set(QStringLiteral("U"), c.user(), db::ParamType::String);
        p.set(QStringLiteral("D"), QDateTime(QDate(2026, 12, 1), QTime(0, 0)), db::ParamType::DateTime);
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, "
                            "NUMERO_CAIXA, PESO, QUANTIDADE, DATA_PRODUCAO, LIBERADO, USUARIO_CRIACAO) "
                            "VALUES (%1, %2, %2, %3, %4, %5, 1, :D, 1, :U)")
                 .arg(id)
                 .arg(item)
                 .arg(produto)
                 .arg(numeroCaixa)
                 .arg(peso),
             p);
    }

    // What a transfer may change, in a fixed order: the boxes (without their ids, which a copy across the
    // link renews), the order items and the transfer log (without its ids).
    QStringList retrato()
    {
        QStringList linhas;
        auto junta = [&](const QString &titulo, const QString &sql) {
            const db::ResultSet r = c.query(sql);
            for (int i = 0; i < r.rowCount(); ++i) {
                QStringList v;
                for (int j = 0; j < r.columnCount(); ++j)
                    v << r.value(i, j).toString();
                linhas << titulo + QLatin1Char(':') + v.join(QLatin1Char('|'));
            }
        };
        junta(QStringLiteral("caixa"), QStringLiteral("SELECT NUMERO_CAIXA, SEQUENCIAL_ITEM_PEDIDO, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE, "
                                                      "DATA_PRODUCAO, LIBERADO, SEQUENCIAL_CONTA_CORRENTE, USUARIO_CRIACAO "
                                                      "FROM KORVA_VEN.ITEM_PEDIDO_LOTE ORDER BY NUMERO_CAIXA"));
        junta(QStringLiteral("item"), QStringLiteral("SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, EXPEDIDO, QUANTIDADE_EXPEDIDO, PESO_EXPEDIDO "
                                                     "FROM KORVA_VEN.ITEM_PEDIDO ORDER BY SEQUENCIAL_ITEM_PEDIDO"));
        junta(QStringLiteral("log"), QStringLiteral("SELECT NUMERO_CAIXA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO FROM KORVA_VEN.CONTROLE_ETIQUETA "
                                                    "ORDER BY NUMERO_CAIXA, ID_CONTROLE_ETIQUETA"));
        return linhas;
    }

    // The item and order a box hangs under now.
    QString ondeEsta(int numeroCaixa)
    {
        const db::ResultSet r =
            c.query(QStringLiteral("SELECT I.SEQUENCIAL_PEDIDO, L.SEQUENCIAL_ITEM_PEDIDO FROM KORVA_VEN.ITEM_PEDIDO_LOTE L "
                                   "JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO WHERE L.NUMERO_CAIXA = %1")
                        .arg(numeroCaixa));
        return r.isEmpty() ? QString() : r.value(0, 0).toString() + QLatin1Char('/') + r.value(0, 1).toString();
    }
};

} // namespace korva::test
